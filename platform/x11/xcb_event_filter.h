#pragma once
// An X event filter of the application for as long as it lives: OnXcbEvent
// sees every X event before Qt handles it, and returns true where Qt must not
// handle it. Qt's base class takes the filter out again when it goes.
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <xcb/xcb.h>

namespace platform {

class XcbEventFilter : public QAbstractNativeEventFilter
{
public:
    XcbEventFilter()
    {
        if (QCoreApplication* const application = QCoreApplication::instance())
            application->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) final
    {
        return type == "xcb_generic_event_t" && OnXcbEvent(*static_cast<xcb_generic_event_t*>(message));
    }

protected:
    ~XcbEventFilter() override = default;
    virtual bool OnXcbEvent(xcb_generic_event_t& event) = 0;
};

} // namespace platform
