// Standard streams on Windows, so that bytesetasm-cli behaves byte for byte as
// on Linux: no CR LF translation and no Ctrl-Z end of input on pipes and
// files, and Chinese and other text shown correctly in a console window.
#pragma once

namespace bytesetasm::cli {

// Puts standard input, output and error into binary mode, and sends what goes
// through std::cout and std::cerr to a console with WriteConsoleW (UTF-8 made
// UTF-16) when the stream is a console. Call once, before any input or output.
void PrepareWindowsStandardStreams();

} // namespace bytesetasm::cli
