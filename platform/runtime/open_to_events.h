#pragma once

// What waits for the user inside a handler (a box, the administrator's password asked for the
// clock) keeps the window's events running as they come: the clock, the switch-off and the
// answers to it go on while the user takes their time, even when a handler opened the wait.

#include "handler_dispatch.h"
#include "platform/services/dialogs.h"
#include "platform/services/system_time.h"

namespace nuvra {

class OpenBoxDialogs : public Dialogs {
public:
    OpenBoxDialogs(Dialogs& boxes, HandlerDispatch& dispatch)
        : m_boxes(boxes), m_dispatch(dispatch) {}

    std::string askText(const std::string& prompt, const std::string& title,
                        const std::string& defaultText) override {
        HandlerDispatch::Reentry open(m_dispatch);
        return m_boxes.askText(prompt, title, defaultText);
    }
    std::optional<std::size_t> chooseItem(const std::string& prompt, const std::string& title,
                                          const std::vector<std::string>& items) override {
        HandlerDispatch::Reentry open(m_dispatch);
        return m_boxes.chooseItem(prompt, title, items);
    }
    void showWarning(const std::string& text, const std::string& title) override {
        HandlerDispatch::Reentry open(m_dispatch);
        m_boxes.showWarning(text, title);
    }

private:
    Dialogs& m_boxes;
    HandlerDispatch& m_dispatch;
};

// The clock set where the system may first ask for the administrator's password.
class OpenSystemTimeSetter : public SystemTimeSetter {
public:
    OpenSystemTimeSetter(SystemTimeSetter& setter, HandlerDispatch& dispatch)
        : m_setter(setter), m_dispatch(dispatch) {}

    void setSystemTime(const TimeOfDay& time) override {
        HandlerDispatch::Reentry open(m_dispatch);
        m_setter.setSystemTime(time);
    }

private:
    SystemTimeSetter& m_setter;
    HandlerDispatch& m_dispatch;
};

} // namespace nuvra
