#pragma once
// What a window shows, read from the X server as a screenshot tool reads it:
// fast enough to look at the game several times a second.
#include <string>
#include <vector>

namespace Wyrmhollow::Testing {

class WindowPicture
{
public:
    // The whole window, or the rectangle given of it; empty when the window
    // cannot be read (gone, or not mapped yet).
    static WindowPicture of(const std::string& window);
    static WindowPicture of(const std::string& window, int x, int y, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return colours_.empty(); }
    // 0xRRGGBB of the pixel (x, y) of the picture.
    unsigned colour(int x, int y) const { return colours_[size_t(y) * size_t(width_) + size_t(x)]; }
    const std::vector<unsigned>& colours() const { return colours_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<unsigned> colours_;
};

// The column of the window the pointer is in (-1 when it cannot be asked).
int pointerColumn(const std::string& window);
// Moves the pointer to (x, y) in the window, as a person's mouse moves it.
void movePointerIn(const std::string& window, int x, int y);

} // namespace Wyrmhollow::Testing
