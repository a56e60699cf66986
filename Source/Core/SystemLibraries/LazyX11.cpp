// The functions of Xlib that our own window capture and message thread use (JUCE opens Xlib by
// itself); the library is opened with the first display.
#include "LazyLibrary.h"

// Xlibint.h for a connection's error hook (it defines min and max as macros).
#include <X11/Xlibint.h>
#undef min
#undef max

namespace
{
// Opened by the first call below, in practice XOpenDisplay. JUCE opens the same soname itself;
// dlopen of an already loaded library returns that same copy, so a Display is served by one Xlib
// whichever side opened it. WireToError is the hook type that XESetWireToError both takes and
// returns; it needs an alias because the macro writes its result type before the function name,
// which a bare function-pointer type cannot take.
Nelvo::LazyLibrary x11("libX11.so.6");
using WireToError = Bool (*)(Display*, XErrorEvent*, xError*);
} // namespace

// After XOpenDisplay(nullptr) has opened the library, the first XPending(display) only runs dlsym,
// since the shared handle is already set. XESetWireToError returns the hook it replaces, which
// lets a caller restore it. Data handed out by XGetWindowProperty and XQueryTree is freed with
// XFree, and each successful XGetEventData is paired with XFreeEventData on the same cookie; all
// of these go through forwarders resolved from this one library.
NELVO_LAZY_FUNCTION(x11, int, XChangeProperty,
                    (Display * display, Window w, Atom property, Atom type, int format, int mode,
                     _Xconst unsigned char* data, int nelements),
                    (display, w, property, type, format, mode, data, nelements))
NELVO_LAZY_FUNCTION(x11, Bool, XCheckTypedEvent, (Display * display, int event_type, XEvent* event_return),
                    (display, event_type, event_return))
NELVO_LAZY_FUNCTION(x11, int, XCloseDisplay, (Display * display), (display))
NELVO_LAZY_FUNCTION(x11, WireToError, XESetWireToError, (Display * display, int error_number, WireToError proc),
                    (display, error_number, proc))
NELVO_LAZY_FUNCTION(x11, int, XFree, (void* data), (data))
NELVO_LAZY_FUNCTION(x11, void, XFreeEventData, (Display * display, XGenericEventCookie* cookie), (display, cookie))
NELVO_LAZY_FUNCTION(x11, Bool, XGetEventData, (Display * display, XGenericEventCookie* cookie), (display, cookie))
NELVO_LAZY_FUNCTION(x11, XImage*, XGetImage,
                    (Display * display, Drawable d, int x, int y, unsigned int width, unsigned int height,
                     unsigned long plane_mask, int format),
                    (display, d, x, y, width, height, plane_mask, format))
NELVO_LAZY_FUNCTION(x11, int, XGetInputFocus, (Display * display, Window* focus_return, int* revert_to_return),
                    (display, focus_return, revert_to_return))
NELVO_LAZY_FUNCTION(x11, Status, XGetWindowAttributes,
                    (Display * display, Window w, XWindowAttributes* window_attributes_return),
                    (display, w, window_attributes_return))
NELVO_LAZY_FUNCTION(x11, int, XGetWindowProperty,
                    (Display * display, Window w, Atom property, long long_offset, long long_length, Bool del,
                     Atom req_type, Atom* actual_type_return, int* actual_format_return,
                     unsigned long* nitems_return, unsigned long* bytes_after_return, unsigned char** prop_return),
                    (display, w, property, long_offset, long_length, del, req_type, actual_type_return,
                     actual_format_return, nitems_return, bytes_after_return, prop_return))
NELVO_LAZY_FUNCTION(x11, Atom, XInternAtom, (Display * display, _Xconst char* atom_name, Bool only_if_exists),
                    (display, atom_name, only_if_exists))
NELVO_LAZY_FUNCTION(x11, int, XNextEvent, (Display * display, XEvent* event_return), (display, event_return))
NELVO_LAZY_FUNCTION(x11, Display*, XOpenDisplay, (_Xconst char* display_name), (display_name))
NELVO_LAZY_FUNCTION(x11, int, XPending, (Display * display), (display))
NELVO_LAZY_FUNCTION(x11, Bool, XQueryExtension,
                    (Display * display, _Xconst char* name, int* major_opcode_return, int* first_event_return,
                     int* first_error_return),
                    (display, name, major_opcode_return, first_event_return, first_error_return))
NELVO_LAZY_FUNCTION(x11, Status, XQueryTree,
                    (Display * display, Window w, Window* root_return, Window* parent_return,
                     Window** children_return, unsigned int* nchildren_return),
                    (display, w, root_return, parent_return, children_return, nchildren_return))
NELVO_LAZY_FUNCTION(x11, int, XRaiseWindow, (Display * display, Window w), (display, w))
NELVO_LAZY_FUNCTION(x11, int, XSelectInput, (Display * display, Window w, long event_mask), (display, w, event_mask))
NELVO_LAZY_FUNCTION(x11, Status, XSendEvent,
                    (Display * display, Window w, Bool propagate, long event_mask, XEvent* event_send),
                    (display, w, propagate, event_mask, event_send))
NELVO_LAZY_FUNCTION(x11, int, XSetTransientForHint, (Display * display, Window w, Window prop_window),
                    (display, w, prop_window))
NELVO_LAZY_FUNCTION(x11, int, XSync, (Display * display, Bool discard), (display, discard))
NELVO_LAZY_FUNCTION(x11, Bool, XTranslateCoordinates,
                    (Display * display, Window src_w, Window dest_w, int src_x, int src_y, int* dest_x_return,
                     int* dest_y_return, Window* child_return),
                    (display, src_w, dest_w, src_x, src_y, dest_x_return, dest_y_return, child_return))
