// Event handlers of the controls, as the window code writes them: a function
// given the control that fired the event. RunEventHandler is the one road from
// a control to its handler; an exception that leaves the handler ends there
// and is shown in the application's error box, and the message loop goes on.
#pragma once

#include <functional>

class QWidget;

namespace bytesetasm {

using TNotifyEvent = std::function<void(QWidget* Sender)>;

void RunEventHandler(const TNotifyEvent& handler, QWidget* Sender);

} // namespace bytesetasm
