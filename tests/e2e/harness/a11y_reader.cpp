/*
 * Reads and drives another program's interface through the AT-SPI accessibility bus. The program
 * is found by pid among the children of the desktop object; its objects are then either flattened
 * into a vector of plain AccessibleNode copies or searched depth-first for one object to change.
 * The library is initialised once, on the first A11yReader built, and that choice of bus serves
 * all later calls. Library objects are held by counted references that are dropped here, so
 * nothing returned to a test refers to them. Bus errors are discarded and show up as empty fields,
 * skipped children or a false result.
 */
#include "x_session.h"

#include <atspi/atspi.h>

#include <cstdlib>
#include <functional>

namespace e2e {
namespace {

// Takes over a string the library allocated: copies it, then frees the original. A null from a
// failed query becomes "", and g_free accepts null.
std::string take(gchar *s)
{
    std::string out = s ? s : "";
    g_free(s);
    return out;
}

// Leaves the pointer null again, which GLib requires before the same GError variable is passed to
// another call.
void clear(GError *&error)
{
    if (error)
        g_error_free(error);
    error = nullptr;
}

// Each query can fail separately, for instance when the object has just gone away, so a failure
// blanks one field and the node is still returned.
AccessibleNode describe(AtspiAccessible *a, int depth)
{
    GError *error = nullptr;
    AccessibleNode n;
    n.depth = depth;
    n.role = take(atspi_accessible_get_role_name(a, &error));
    clear(error);
    n.name = take(atspi_accessible_get_name(a, &error));
    clear(error);
    n.description = take(atspi_accessible_get_description(a, &error));
    clear(error);
    if (AtspiStateSet *states = atspi_accessible_get_state_set(a)) {
        n.enabled = atspi_state_set_contains(states, ATSPI_STATE_ENABLED);
        n.checked = atspi_state_set_contains(states, ATSPI_STATE_CHECKED);
        g_object_unref(states);
    }
    // Only objects with the Text interface get here; for the others `text` keeps its default. The
    // interface comes with its own reference, dropped below.
    if (AtspiText *text = atspi_accessible_get_text_iface(a)) {
        const gint count = atspi_text_get_character_count(text, &error);
        clear(error);
        n.text = take(atspi_text_get_text(text, 0, count, &error));
        clear(error);
        g_object_unref(text);
    }
    return n;
}

// Appends in preorder: a parent stands before its children and `depth` carries the nesting, so a
// window with two buttons gives depths 0, 1, 1.
void walk(AtspiAccessible *a, int depth, std::vector<AccessibleNode> &out)
{
    // Bounds a very deep or endless tree. Depth 40 is still recorded and 41 is not; as the size is
    // tested before the push, the vector stops at 5001 nodes.
    if (depth > 40 || out.size() > 5000)
        return;
    out.push_back(describe(a, depth));
    GError *error = nullptr;
    const gint count = atspi_accessible_get_child_count(a, &error);
    clear(error);
    // The count was read once, so a child that disappeared since then comes back null and is
    // skipped.
    for (gint i = 0; i < count; ++i) {
        AtspiAccessible *child = atspi_accessible_get_child_at_index(a, i, &error);
        clear(error);
        if (!child)
            continue;
        walk(child, depth + 1, out);
        g_object_unref(child);
    }
}

// The first object under `a`, depth-first, that `matches`, with a reference the caller drops.
AtspiAccessible *findFirst(AtspiAccessible *a,
                           const std::function<bool(AtspiAccessible *)> &matches, int depth)
{
    if (depth > 40)
        return nullptr;
    // The extra reference keeps the match alive when the calling level drops its own reference to
    // the same object.
    if (matches(a))
        return static_cast<AtspiAccessible *>(g_object_ref(a));
    GError *error = nullptr;
    const gint count = atspi_accessible_get_child_count(a, &error);
    clear(error);
    for (gint i = 0; i < count; ++i) {
        AtspiAccessible *child = atspi_accessible_get_child_at_index(a, i, &error);
        clear(error);
        if (!child)
            continue;
        AtspiAccessible *found = findFirst(child, matches, depth + 1);
        g_object_unref(child);
        if (found)
            return found;
    }
    return nullptr;
}

// The `occurrence`-th object with `role` under `a`, depth-first.
AtspiAccessible *findWithRole(AtspiAccessible *a, const std::string &role, int occurrence)
{
    // The lambda counts down the by-value parameter through a reference, so the count runs on
    // across the whole recursion. Only objects with the right role reach the decrement: with
    // `occurrence` 1 the first match sees 1 and leaves 0, and the second is returned.
    return findFirst(
        a,
        [&](AtspiAccessible *o) {
            GError *error = nullptr;
            const std::string own = take(atspi_accessible_get_role_name(o, &error));
            clear(error);
            return own == role && occurrence-- == 0;
        },
        0);
}

// The first object under `a` with `role` and `name`.
AtspiAccessible *findNamed(AtspiAccessible *a, const std::string &role, const std::string &name)
{
    return findFirst(
        a,
        [&](AtspiAccessible *o) {
            const AccessibleNode own = describe(o, 0);
            return own.role == role && own.name == name;
        },
        0);
}

// Returns the application object of process `pid`, or null. The match keeps the reference it was
// fetched with, which the caller must drop; the others are released in the loop.
AtspiAccessible *application(pid_t pid)
{
    AtspiAccessible *desktop = atspi_get_desktop(0);
    if (!desktop)
        return nullptr;
    GError *error = nullptr;
    AtspiAccessible *found = nullptr;
    const gint apps = atspi_accessible_get_child_count(desktop, &error);
    clear(error);
    for (gint i = 0; i < apps && !found; ++i) {
        AtspiAccessible *app = atspi_accessible_get_child_at_index(desktop, i, &error);
        clear(error);
        if (!app)
            continue;
        const guint appPid = atspi_accessible_get_process_id(app, &error);
        clear(error);
        if (static_cast<pid_t>(appPid) == pid)
            found = app;
        else
            g_object_unref(app);
    }
    g_object_unref(desktop);
    return found;
}

} // namespace

// False when the program or object is not found, when the object has no Value interface, or when
// the library reports failure.
bool A11yReader::setValue(pid_t pid, const std::string &role, int occurrence, double value)
{
    AtspiAccessible *app = application(pid);
    if (!app)
        return false;
    // Cached children and names could be stale, so the search starts from fresh data.
    atspi_accessible_clear_cache(app);
    AtspiAccessible *target = findWithRole(app, role, occurrence);
    g_object_unref(app);
    if (!target)
        return false;
    bool done = false;
    if (AtspiValue *v = atspi_accessible_get_value_iface(target)) {
        GError *error = nullptr;
        done = atspi_value_set_current_value(v, value, &error);
        clear(error);
        g_object_unref(v);
    }
    g_object_unref(target);
    return done;
}

// Triggers the object's first action, index 0; the failure cases are those of setValue.
bool A11yReader::doAction(pid_t pid, const std::string &role, const std::string &name)
{
    AtspiAccessible *app = application(pid);
    if (!app)
        return false;
    atspi_accessible_clear_cache(app);
    AtspiAccessible *target = findNamed(app, role, name);
    g_object_unref(app);
    if (!target)
        return false;
    bool done = false;
    if (AtspiAction *action = atspi_accessible_get_action_iface(target)) {
        GError *error = nullptr;
        done = atspi_action_do_action(action, 0, &error);
        clear(error);
        g_object_unref(action);
    }
    g_object_unref(target);
    return done;
}

A11yReader::A11yReader(const Desktop &desktop)
{
    // The library binds to one bus for the life of the process.
    static const bool initialised = [&] {
        // Both variables must be in place before atspi_init, which uses them to find the bus. As
        // the initialiser of a static this runs once, so a later reader given another Desktop
        // stays with the first one's bus.
        setenv("DISPLAY", desktop.display().c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", desktop.busAddress().c_str(), 1);
        return atspi_init() >= 0;
    }();
    (void)initialised;
}

// Empty when no application with this pid is on the bus; otherwise the application object is
// element 0. Since walk adds at least that one, `out.empty()` also ends the loop after the match.
std::vector<AccessibleNode> A11yReader::tree(pid_t pid)
{
    std::vector<AccessibleNode> out;
    AtspiAccessible *desktop = atspi_get_desktop(0);
    if (!desktop)
        return out;
    GError *error = nullptr;
    const gint apps = atspi_accessible_get_child_count(desktop, &error);
    clear(error);
    for (gint i = 0; i < apps && out.empty(); ++i) {
        AtspiAccessible *app = atspi_accessible_get_child_at_index(desktop, i, &error);
        clear(error);
        if (!app)
            continue;
        const guint appPid = atspi_accessible_get_process_id(app, &error);
        clear(error);
        if (static_cast<pid_t>(appPid) == pid) {
            atspi_accessible_clear_cache(app); // read what the program shows now
            walk(app, 0, out);
        }
        g_object_unref(app);
    }
    g_object_unref(desktop);
    return out;
}

// A single node is the application object with nothing under it yet, so the wait asks for more
// than one. On time-out the last reading is returned, which may be empty or that single node.
std::vector<AccessibleNode> A11yReader::waitForTree(pid_t pid, Millis timeout)
{
    std::vector<AccessibleNode> out;
    waitUntil(
        [&] {
            out = tree(pid);
            return out.size() > 1;
        },
        timeout);
    return out;
}

// The result points into `tree`, so it is valid only while that vector lives unchanged. With
// duplicates the first in tree order wins.
const AccessibleNode *findNode(const std::vector<AccessibleNode> &tree, const std::string &role,
                               const std::string &name)
{
    for (const AccessibleNode &n : tree)
        if (n.role == role && n.name == name)
            return &n;
    return nullptr;
}

// Keeps tree order, duplicates and empty names.
std::vector<std::string> namesWithRole(const std::vector<AccessibleNode> &tree,
                                       const std::string &role)
{
    std::vector<std::string> out;
    for (const AccessibleNode &n : tree)
        if (n.role == role)
            out.push_back(n.name);
    return out;
}

} // namespace e2e
