/*
 * Reads a window's pixels and pointer, and moves the pointer, through Xlib. Each call opens its
 * own connection to the default display and swaps in an error handler that ignores errors. It
 * syncs so that pending errors arrive while that handler is still installed, then restores the
 * previous handler and closes the connection. Windows are named by their decimal id as a string.
 */
#include "tests/playthrough/WindowPicture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace Wyrmhollow::Testing {

namespace {

// Errors of a window that went away between the question and the answer
// end no test: the picture stays empty.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

WindowPicture WindowPicture::of(const std::string& window)
{
    // A negative width stands for the whole window.
    return of(window, 0, 0, -1, -1);
}

WindowPicture WindowPicture::of(const std::string& window, int x, int y, int width, int height)
{
    WindowPicture picture;
    const Window id = std::strtoul(window.c_str(), nullptr, 10);
    // A window string that is not a number parses as 0, which gives the empty picture.
    if (id == 0)
        return picture;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return picture;
    XErrorHandler previous = XSetErrorHandler(ignoreErrors);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, id, &attributes) && attributes.map_state == IsViewable) {
        if (width < 0) {
            width = attributes.width;
            height = attributes.height;
        }
        // The rectangle must lie wholly inside the window; otherwise no image is read and the
        // picture stays empty.
        if (x >= 0 && y >= 0 && width > 0 && height > 0 && x + width <= attributes.width &&
            y + height <= attributes.height) {
            if (XImage* image = XGetImage(display, id, x, y, unsigned(width), unsigned(height), AllPlanes,
                                          ZPixmap)) {
                picture.width_ = width;
                picture.height_ = height;
                picture.colours_.resize(size_t(width) * size_t(height));
                for (int row = 0; row < height; ++row)
                    for (int column = 0; column < width; ++column)
                        picture.colours_[size_t(row) * size_t(width) + size_t(column)] =
                            unsigned(XGetPixel(image, column, row)) & 0xffffffu;
                XDestroyImage(image);
            }
        }
    }
    // Without this sync, errors from the requests above could arrive after the previous handler is
    // back.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return picture;
}

int pointerColumn(const std::string& window)
{
    int column = -1;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return column;
    XErrorHandler previous = XSetErrorHandler(ignoreErrors);
    Window root, child;
    int rootX, rootY, x, y;
    unsigned mask;
    // x is relative to the window. When the query fails, the column stays -1.
    if (XQueryPointer(display, std::strtoul(window.c_str(), nullptr, 10), &root, &child, &rootX, &rootY, &x,
                      &y, &mask))
        column = x;
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return column;
}

void movePointerIn(const std::string& window, int x, int y)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    XErrorHandler previous = XSetErrorHandler(ignoreErrors);
    // With no source window, the pointer jumps to (x, y) relative to the given window.
    XWarpPointer(display, None, std::strtoul(window.c_str(), nullptr, 10), 0, 0, 0, 0, x, y);
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
}

} // namespace Wyrmhollow::Testing
