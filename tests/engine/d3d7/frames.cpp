// Frames read back from the renderers' back buffers.
#include "tests/engine/d3d7/frames.h"

#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/d3d7/KScreenD3D.h"
#include "engine/gl/KQuadListGL.h"
#include "imagelib/RxImage.h"

namespace frames {

// Reads either renderer's back buffer into a Frame of 0xRRGGBB pixels with row 0 at the top, and
// compares frames pixel by pixel. At returns {-1, -1, -1} outside the frame, and Unmatched uses
// that to skip neighbours beyond the edges. ReadD3D has to end the scene to lock the back buffer,
// and it begins the scene again so drawing can go on. ReadGL first draws the quads still gathered,
// then turns the bottom-up rows around. SavePng builds bottom-up B, G, R rows for the image
// library.
Rgb Frame::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
    const uint32_t p = pixels[(size_t)y * width + x];
    return {(int)(p >> 16 & 0xFF), (int)(p >> 8 & 0xFF), (int)(p & 0xFF)};
}

Frame ReadD3D(KScreenD3D& screen) {
    Frame f;
    IDirectDrawSurface7* back = screen.GetBackBuffer();
    IDirect3DDevice7* device = screen.GetDevice();
    // Without a back buffer or a device, the frame is empty (0 x 0), so At gives {-1, -1, -1}
    // everywhere.
    if (!back || !device) return f;
    // The scene is begun again below even when the lock fails, so a failed read still leaves the
    // device drawing.
    device->EndScene();
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    if (SUCCEEDED(back->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) {
        f.width = (int)desc.dwWidth;
        f.height = (int)desc.dwHeight;
        f.pixels.resize((size_t)f.width * f.height);
        // Anything other than 32 bits is read as 5-6-5. For example, v = 0xF800 gives red 31 << 3
        // = 248, green 0 and blue 0, so full red reads as 248, not 255.
        const bool wide = desc.ddpfPixelFormat.dwRGBBitCount == 32;
        for (int y = 0; y < f.height; y++) {
            const uint8_t* row =
                static_cast<const uint8_t*>(desc.lpSurface) + (size_t)y * desc.lPitch;
            for (int x = 0; x < f.width; x++) {
                uint32_t p;
                if (wide) {
                    std::memcpy(&p, row + (size_t)x * 4, 4);
                } else {
                    const uint16_t v = reinterpret_cast<const uint16_t*>(row)[x];
                    p = (uint32_t)((v >> 11) << 3) << 16 | (uint32_t)((v >> 5 & 0x3F) << 2) << 8 |
                        (uint32_t)((v & 0x1F) << 3);
                }
                // The top byte (alpha or unused) is dropped, and the low 24 bits are kept as they
                // are stored.
                f.pixels[(size_t)y * f.width + x] = p & 0xFFFFFF;
            }
        }
        back->Unlock(nullptr);
    }
    device->BeginScene();
    return f;
}

Frame ReadGL(int width, int height) {
    Frame f;
    f.width = width;
    f.height = height;
    std::vector<uint8_t> rgba((size_t)width * height * 4);
    // Blits still gathered are drawn before the frame is read.
    KQuadListGL::Flush();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    f.pixels.resize((size_t)width * height);
    for (int y = 0; y < height; y++) {
        // glReadPixels returns the bottom row first, so frame row y comes from read row height - 1
        // - y.
        const uint8_t* row = rgba.data() + (size_t)(height - 1 - y) * width * 4;
        for (int x = 0; x < width; x++)
            f.pixels[(size_t)y * width + x] =
                (uint32_t)row[x * 4] << 16 | (uint32_t)row[x * 4 + 1] << 8 | row[x * 4 + 2];
    }
    return f;
}

bool Near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

int Unmatched(const Frame& a, const Frame& b, int reach,
              const std::function<bool(const Rgb&, const Rgb&)>& same) {
    int count = 0;
    for (int y = 0; y < b.height; y++)
        for (int x = 0; x < b.width; x++) {
            bool found = false;
            // A reach of r tests (2r + 1)^2 places of `a` around each pixel of `b` (9 for reach
            // 1), stopping at the first match. Places outside `a` never match, so any pixel of `b`
            // beyond `a`'s size counts as unmatched.
            for (int j = -reach; j <= reach && !found; j++)
                for (int i = -reach; i <= reach && !found; i++) {
                    const Rgb p = a.At(x + i, y + j);
                    found = p.r >= 0 && same(b.At(x, y), p);
                }
            count += !found;
        }
    return count;
}

int Unmatched(const Frame& a, const Frame& b, int reach, int tolerance) {
    return Unmatched(a, b, reach,
                     [tolerance](const Rgb& p, const Rgb& q) { return Near(p, q, tolerance); });
}

int Covered(const Frame& f, const Rgb& background) {
    int count = 0;
    for (int y = 0; y < f.height; y++)
        for (int x = 0; x < f.width; x++)
            count += !Near(f.At(x, y), background, 2);
    return count;
}

Frame SideBySide(const Frame& left, const Frame& right) {
    const int gap = 10;
    Frame f;
    f.width = left.width + gap + right.width;
    f.height = std::max(left.height, right.height);
    // The gap, and the rows below the shorter frame, stay grey (0x808080).
    f.pixels.assign((size_t)f.width * f.height, 0x808080);
    for (int y = 0; y < f.height; y++) {
        for (int x = 0; x < left.width && y < left.height; x++)
            f.pixels[(size_t)y * f.width + x] = left.pixels[(size_t)y * left.width + x];
        for (int x = 0; x < right.width && y < right.height; x++)
            f.pixels[(size_t)y * f.width + left.width + gap + x] =
                right.pixels[(size_t)y * right.width + x];
    }
    return f;
}

bool SavePng(const Frame& frame, const std::string& path) {
    std::vector<uint8_t> bgr((size_t)frame.width * frame.height * 3);
    for (int y = 0; y < frame.height; y++) {
        for (int x = 0; x < frame.width; x++) {
            const Rgb c = frame.At(x, y);
            // Rows are written bottom row first, with each pixel stored as B, G, R.
            uint8_t* p = &bgr[((size_t)(frame.height - 1 - y) * frame.width + x) * 3];
            p[0] = (uint8_t)c.b;
            p[1] = (uint8_t)c.g;
            p[2] = (uint8_t)c.r;
        }
    }
    RxImage image(ImageFormat::Unknown);
    // This is true only when both steps succeed; if the image cannot be made, `&&` skips the save.
    return image.CreateFromArray(bgr.data(), frame.width, frame.height, 24,
                                 (uint32_t)frame.width * 3, false) &&
           image.Save(path.c_str(), ImageFormat::PNG);
}

std::string OutputPath(const std::string& name) {
    // A failure, for example because the folder already exists, is ignored. The folder is made
    // relative to the current directory.
    CreateDirectoryA("frames", nullptr);
    return "frames\\" + name;
}

} // namespace frames
