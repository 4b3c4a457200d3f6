#pragma once

#include "dialogs.h"
#include "handler_dispatch.h"

namespace nuvra {

// A binding's boxes, open for the window's events: while a box waits for the user, the clock,
// the switch-off and the answers to it run as they come, even when a handler opened the box.
class OpenBoxDialogs : public Dialogs {
public:
    OpenBoxDialogs(Dialogs& boxes, HandlerDispatch& dispatch)
        : m_boxes(boxes), m_dispatch(dispatch) {}

    std::string askText(const std::string& prompt, const std::string& title,
                        const std::string& defaultText) override {
        HandlerDispatch::Reentry open(m_dispatch);
        return m_boxes.askText(prompt, title, defaultText);
    }
    void showWarning(const std::string& text, const std::string& title) override {
        HandlerDispatch::Reentry open(m_dispatch);
        m_boxes.showWarning(text, title);
    }

private:
    Dialogs& m_boxes;
    HandlerDispatch& m_dispatch;
};

} // namespace nuvra
