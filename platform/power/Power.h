#pragma once
// Power and session actions (log off, lock, hibernate, shut down) through systemd-logind
// (org.freedesktop.login1 on the system bus). Nothing is ever forced: logind honours the
// inhibitors other programs hold, and the processes of a session that ends get SIGTERM first, so
// they keep the chance to save. Hibernate and shut down ask logind first whether they are allowed
// (CanHibernate, CanPowerOff) and do nothing when the answer is "no" or "na".
//
// Turning the monitor off is X11 DPMS force-off (xcb-dpms) on the display named by DISPLAY; without
// an X11 display or the DPMS extension it fails quietly.
//
// Without a system bus or logind (a container, a test machine) every action fails quietly.
// Tests put a recorder in place of the real calls with setPowerHandler().
#include <QString>
#include <functional>

namespace kvl::power {

enum class Action { LogOff, Lock, Hibernate, Shutdown, MonitorOff };

QString actionName(Action action);

// Asks for the action; true when the request was accepted by the handler (or by logind).
bool perform(Action action);

using Handler = std::function<bool(Action)>;
// Replaces the real calls (nullptr restores them); returns the previous handler.
Handler setPowerHandler(Handler handler);

}  // namespace kvl::power
