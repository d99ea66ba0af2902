// The form as it is designed, read by both windows: caption, client size,
// font, each control's place and size, texts and the start-up text. Places
// and sizes are pixels at kFormDesignDpi; a window scales them to its
// monitor. Texts are UTF-8.
//
//   scPanel1 (top, 209)     scLabel1 "字节区" (top, 13), cxMemo1 (rest)
//   scPanel3 (the rest)     scButton1 "字节集转汇编" at 40,24 100x35,
//                           scButton2 "汇编转字节集" at 332,24 100x35
//   scPanel2 (bottom, 247)  scLabel2 "汇编区" (top, 13), cxMemo2 (rest)
//
// On resizing, the upper panel keeps its height at the top and the lower one
// at the bottom, the middle panel takes what is left; in each text panel the
// label keeps its height at the top and the text area takes the rest; the
// buttons keep their places.
#pragma once

#include <string_view>

namespace bytesetasm {

struct TFormSize {
  int width = 0;
  int height = 0;
};

// A control's place in its parent.
struct TFormRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  constexpr int Right() const { return left + width; }
  constexpr int Bottom() const { return top + height; }
};

// How a control follows its container's size (form_align.h places them).
enum class TAlign { alTop, alBottom, alClient };

struct TFormFont {
  std::string_view face;
  int points = 0;
};

// The resolution the places, sizes and the font's pixel height are given for.
inline constexpr int kFormDesignDpi = 96;

inline constexpr std::string_view kFormCaption = "汇编与字节集互转(易语言专用) by Varnok";
inline constexpr TFormSize kFormClientSize{472, 535};
inline constexpr TFormFont kFormFont{"Tahoma", 8};

// The font's height in pixels at `dpi`, rounded to the nearest as Windows'
// MulDiv rounds: 11 at kFormDesignDpi.
constexpr int FormFontPixelHeight(int dpi) {
  constexpr int pointsPerInch = 72;
  return (kFormFont.points * dpi + pointsPerInch / 2) / pointsPerInch;
}

// The panels in the form.
inline constexpr TFormRect kFormUpperPanel{0, 0, kFormClientSize.width, 209};
inline constexpr TFormRect kFormLowerPanel{0, kFormClientSize.height - 247, kFormClientSize.width,
                                           247};
inline constexpr TFormRect kFormMiddlePanel{0, kFormUpperPanel.Bottom(), kFormClientSize.width,
                                            kFormLowerPanel.top - kFormUpperPanel.Bottom()};

inline constexpr TAlign kFormUpperPanelAlign = TAlign::alTop;
inline constexpr TAlign kFormLowerPanelAlign = TAlign::alBottom;
inline constexpr TAlign kFormMiddlePanelAlign = TAlign::alClient;

// In the upper and the lower panel: the label, then the text area below it.
inline constexpr TFormRect kFormAreaLabel{0, 0, kFormClientSize.width, 13};
inline constexpr TFormRect kFormUpperArea{0, kFormAreaLabel.height, kFormClientSize.width,
                                          kFormUpperPanel.height - kFormAreaLabel.height};
inline constexpr TFormRect kFormLowerArea{0, kFormAreaLabel.height, kFormClientSize.width,
                                          kFormLowerPanel.height - kFormAreaLabel.height};

inline constexpr TAlign kFormAreaLabelAlign = TAlign::alTop;
inline constexpr TAlign kFormAreaAlign = TAlign::alClient;

// In the middle panel; the buttons keep their places.
inline constexpr TFormRect kFormButton1{40, 24, 100, 35};
inline constexpr TFormRect kFormButton2{332, 24, 100, 35};

inline constexpr std::string_view kFormUpperLabelText = "字节区";
inline constexpr std::string_view kFormLowerLabelText = "汇编区";
inline constexpr std::string_view kFormButton1Caption = "字节集转汇编";
inline constexpr std::string_view kFormButton2Caption = "汇编转字节集";

// The areas' right-click menus add, after the editor's own items: in the
// upper area, the hex bytes on the clipboard put in as a byte-set literal; in
// the lower area, the literal the last 汇编转字节集 wrote copied in other forms.
inline constexpr std::string_view kFormPasteHexText = "粘贴十六进制";
inline constexpr std::string_view kFormCopyHexText = "复制为十六进制";
inline constexpr std::string_view kFormCopyPutCodeText = "复制为 置入代码";

// The upper area's text at start-up: one empty line, the caret in front of it.
inline constexpr std::string_view kFormUpperStartUpText = "\r\n";

// The smallest client area that shows every control whole: the second
// button's right edge across; down, both areas with the buttons' band
// between them (432 x 515).
inline constexpr TFormSize kFormMinimumClientSize{
    kFormButton2.Right(), kFormUpperPanel.height + kFormButton1.Bottom() + kFormLowerPanel.height};

} // namespace bytesetasm
