#include "bench/VirtualScreen.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <thread>

#include <poll.h>
#include <sys/prctl.h>

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

#include "platform/Error.h"

namespace vitrana::bench {

namespace {
constexpr int kStartLimitMs = 30000;
constexpr quint8 kWheelDown = 5;
constexpr quint8 kWheelUp = 4;
constexpr quint8 kLeftButton = 1;
// A swipe across a tenth of the screen takes a hand about a sixth of a second.
constexpr int kDragStepMs = 12;
// Smaller changes are not what a visitor waits for: a text cursor's blink,
// or the pixel the kiosk repaints now and then to show it is alive.
constexpr int kSeenArea = 32 * 32;

// A server reply the caller owns, freed however the call ends.
template<typename Reply>
struct Owned
{
    // May be null when a request failed; free() accepts that, so callers need only test before
    // reading.
    Reply *reply;
    ~Owned() { std::free(reply); }
};
} // namespace

VirtualScreen::VirtualScreen(QSize size) : m_size(size)
{
    m_server.setStandardErrorFile(QProcess::nullDevice());
    // Ended with the benchmark however it ends, even killed.
    m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // -displayfd 1: the server takes a free display and says which.
    // -noreset: the server would otherwise start over whenever its last
    // client leaves, and the kiosk could connect during it.
    m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                           QStringLiteral("0"),
                                           QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
                                           QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    while (!m_server.canReadLine()) {
        if (!m_server.waitForReadyRead(kStartLimitMs))
            throw Error(QStringLiteral("Xvfb did not start: %1").arg(m_server.errorString()));
    }
    m_display = QLatin1Char(':') + QString::fromLatin1(m_server.readLine().trimmed());
    m_connection = xcb_connect(m_display.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(m_connection))
        throw Error(QStringLiteral("Could not connect to the virtual display %1").arg(m_display));
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;

    const Owned<xcb_test_get_version_reply_t> xtest{
        xcb_test_get_version_reply(m_connection, xcb_test_get_version(m_connection, 2, 2), nullptr)};
    const Owned<xcb_damage_query_version_reply_t> damage{
        xcb_damage_query_version_reply(m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr)};
    const Owned<xcb_xfixes_query_version_reply_t> xfixes{
        xcb_xfixes_query_version_reply(m_connection, xcb_xfixes_query_version(m_connection, 2, 0), nullptr)};
    if (!xtest.reply || !damage.reply || !xfixes.reply)
        throw Error(QStringLiteral("The virtual display %1 lacks the XTEST, DAMAGE or XFIXES extension").arg(m_display));
    m_damageEvent = xcb_get_extension_data(m_connection, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
    m_damage = xcb_generate_id(m_connection);
    xcb_damage_create(m_connection, m_damage, m_root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    m_parts = xcb_generate_id(m_connection);
    xcb_xfixes_create_region(m_connection, m_parts, 0, nullptr);
    xcb_flush(m_connection);
    m_lastChange = now();
}

VirtualScreen::~VirtualScreen()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    m_server.terminate();
    if (!m_server.waitForFinished(kStartLimitMs))
        m_server.kill();
    m_server.waitForFinished();
}

qint64 VirtualScreen::now()
{
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

void VirtualScreen::fake(quint8 type, quint8 detail, QPoint at)
{
    // The default point (-1, -1) means no position: buttons and keys then act where the pointer
    // and focus already are. A motion with detail 0 and the root window is absolute.
    const bool placed = at.x() >= 0;
    xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME, placed ? m_root : XCB_NONE, qint16(placed ? at.x() : 0),
                        qint16(placed ? at.y() : 0), 0);
}

qint64 VirtualScreen::moveTo(QPoint point)
{
    fake(XCB_MOTION_NOTIFY, 0, point);
    // A round trip: once answered, the server has taken every event before it.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    return now();
}

qint64 VirtualScreen::click(QPoint point)
{
    // The button events carry no position, so the pointer has to be moved first.
    fake(XCB_MOTION_NOTIFY, 0, point);
    fake(XCB_BUTTON_PRESS, kLeftButton);
    fake(XCB_BUTTON_RELEASE, kLeftButton);
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    return now();
}

qint64 VirtualScreen::drag(QPoint from, QPoint to, int steps)
{
    fake(XCB_MOTION_NOTIFY, 0, from);
    fake(XCB_BUTTON_PRESS, kLeftButton);
    for (int step = 1; step <= steps; ++step) {
        xcb_flush(m_connection);
        std::this_thread::sleep_for(std::chrono::milliseconds(kDragStepMs));
        fake(XCB_MOTION_NOTIFY, 0, from + (to - from) * step / steps);
    }
    fake(XCB_BUTTON_RELEASE, kLeftButton);
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    return now();
}

qint64 VirtualScreen::wheel(QPoint point, int notches)
{
    fake(XCB_MOTION_NOTIFY, 0, point);
    // X knows wheel turns as button clicks, one press and release a notch: -3 gives three clicks
    // of button 4. Zero notches only move the pointer.
    const quint8 button = notches > 0 ? kWheelDown : kWheelUp;
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        fake(XCB_BUTTON_PRESS, button);
        fake(XCB_BUTTON_RELEASE, button);
    }
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    return now();
}

quint8 VirtualScreen::keycodeFor(quint32 keysym) const
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const Owned<xcb_get_keyboard_mapping_reply_t> mapping{xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, quint8(count)), nullptr)};
    if (!mapping.reply)
        throw Error(QStringLiteral("The virtual display gave no keyboard mapping"));
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping.reply);
    const int perKeycode = mapping.reply->keysyms_per_keycode;
    // The map is one flat table with perKeycode entries for each key. With 7 a key, entry 15 is
    // column 1 of min_keycode + 2. The first key holding the keysym in any column wins.
    for (int code = 0; code < count; ++code) {
        for (int column = 0; column < perKeycode; ++column) {
            if (keysyms[code * perKeycode + column] == keysym)
                return quint8(setup->min_keycode + code);
        }
    }
    throw Error(QStringLiteral("The virtual display has no key for keysym 0x%1").arg(keysym, 0, 16));
}

qint64 VirtualScreen::key(quint32 keysym)
{
    // Looked up before anything is sent, so an unknown keysym throws with no key pressed.
    const quint8 code = keycodeFor(keysym);
    fake(XCB_KEY_PRESS, code);
    fake(XCB_KEY_RELEASE, code);
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    return now();
}

bool VirtualScreen::takeReported()
{
    bool changed = false;
    for (;;) {
        bool reported = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            reported = reported || (event->response_type & 0x7f) == m_damageEvent;
            std::free(event);
        }
        if (!reported)
            break;
        // A report says only that something changed since the last one was
        // taken (its area is the whole screen): what changed is read from
        // the damage itself, which taking it empties, so that the next
        // change is reported again. Reports that came during the round
        // trip belong to changes after it, and are taken in turn.
        xcb_damage_subtract(m_connection, m_damage, XCB_NONE, m_parts);
        const Owned<xcb_xfixes_fetch_region_reply_t> parts{
            xcb_xfixes_fetch_region_reply(m_connection, xcb_xfixes_fetch_region(m_connection, m_parts), nullptr)};
        if (!parts.reply)
            continue;
        const xcb_rectangle_t *rectangles = xcb_xfixes_fetch_region_rectangles(parts.reply);
        qint64 area = 0;
        for (int i = 0, count = xcb_xfixes_fetch_region_rectangles_length(parts.reply); i < count; ++i)
            area += qint64(rectangles[i].width) * rectangles[i].height;
        changed = changed || area >= kSeenArea;
    }
    if (xcb_connection_has_error(m_connection))
        throw Error(QStringLiteral("The virtual display %1 went away").arg(m_display));
    return changed;
}

bool VirtualScreen::takeChanges(int timeoutMs)
{
    bool changed = takeReported();
    if (!changed) {
        pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        if (::poll(&descriptor, 1, timeoutMs) > 0)
            changed = takeReported();
    }
    if (changed)
        m_lastChange = now();
    return changed;
}

qint64 VirtualScreen::waitFor(const std::function<bool()> &done, int limitMs)
{
    // Held already: the screen has been as it is since its last change.
    if (done())
        return m_lastChange;
    const qint64 limit = now() + qint64(limitMs) * 1000000;
    for (qint64 left; (left = limit - now()) > 0;) {
        // done() is asked only after a change that counts. The added millisecond rounds up, so the
        // last fraction does not poll with zero and spin.
        if (takeChanges(int(left / 1000000) + 1) && done())
            return m_lastChange;
    }
    return -1;
}

bool VirtualScreen::settle(int quietMs, int limitMs)
{
    // Changes still queued have to be read first, or an old m_lastChange would make a busy screen
    // look still.
    takeChanges(0);
    const qint64 limit = now() + qint64(limitMs) * 1000000;
    const qint64 quiet = qint64(quietMs) * 1000000;
    while (now() < limit) {
        const qint64 stillFor = now() - m_lastChange;
        if (stillFor >= quiet)
            return true;
        // Sleeps just the quiet time still owed: of 300 ms with the last change 120 ms ago, 181
        // ms. A change that counts moves m_lastChange and the count starts over.
        takeChanges(int((quiet - stillFor) / 1000000) + 1);
    }
    return false;
}

QImage VirtualScreen::grab(const QRect &area) const
{
    // A rectangle reaching outside the screen gets an error instead of a reply, and so a null
    // image.
    const Owned<xcb_get_image_reply_t> image{xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, qint16(area.x()), qint16(area.y()),
                      quint16(area.width()), quint16(area.height()), ~0u),
        nullptr)};
    // A 24-bit screen comes as 32 bits a pixel, blue first: Qt's RGB32.
    if (!image.reply || image.reply->depth != 24
        || xcb_get_image_data_length(image.reply) != area.width() * area.height() * 4)
        return {};
    // This QImage only wraps the reply's memory, which is freed on return, so the copy is what the
    // caller can keep.
    return QImage(xcb_get_image_data(image.reply), area.width(), area.height(), area.width() * 4, QImage::Format_RGB32)
        .copy();
}

} // namespace vitrana::bench
