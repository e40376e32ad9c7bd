// Median cut over a histogram of the picture's colours: the box of colours
// that most needs it is cut in two at the median of its longest side until
// there are as many boxes as colours wanted (the most populous boxes first,
// then the largest, as libjpeg's two-pass quantiser goes about it); each
// box gives the average of its colours. The picture is then mapped onto the
// palette by the library's own depth reduction.
#include "imagelib/codecs/RxJpegColours.h"

#include <vector>

#include "imagelib/RxImage.h"

namespace {

// Colours are told apart by their top 5 bits per channel while the palette
// is chosen.
constexpr int kBits = 5;
constexpr int kSide = 1 << kBits;
constexpr uint32_t kMaxColours = 256;
// How much a side of a box weighs along red, green and blue: the eye tells
// greens apart best and blues least.
constexpr int kWeight[3] = {2, 3, 1};
constexpr size_t kNone = static_cast<size_t>(-1);

// The picture's colours counted per cell, with their sums for the averages.
struct Histogram {
    std::vector<uint32_t> count = std::vector<uint32_t>(size_t(kSide) * kSide * kSide, 0);
    std::vector<uint64_t> sum = std::vector<uint64_t>(3 * count.size(), 0); // red, green, blue
};

size_t Cell(int r, int g, int b) {
    return (static_cast<size_t>(r) * kSide + g) * kSide + b;
}

// Cells from lo to hi (both included) along red, green and blue.
struct Box {
    int lo[3], hi[3];
    uint64_t population;
};

template <class Visit> void ForCells(const Box& box, Visit visit) {
    for (int r = box.lo[0]; r <= box.hi[0]; r++)
        for (int g = box.lo[1]; g <= box.hi[1]; g++)
            for (int b = box.lo[2]; b <= box.hi[2]; b++)
                visit(r, g, b, Cell(r, g, b));
}

Histogram Count(const RxImage& image) {
    Histogram h;
    for (int32_t y = 0; y < image.GetHeight(); y++) {
        const uint8_t* p = image.GetBits(y);
        for (int32_t x = 0; x < image.GetWidth(); x++, p += 3) {
            const size_t cell = Cell(p[2] >> (8 - kBits), p[1] >> (8 - kBits), p[0] >> (8 - kBits));
            h.count[cell]++;
            h.sum[3 * cell] += p[2];
            h.sum[3 * cell + 1] += p[1];
            h.sum[3 * cell + 2] += p[0];
        }
    }
    return h;
}

// Narrows the box to the cells in use and counts its colours.
void Shrink(Box& box, const Histogram& h) {
    Box used = {{kSide, kSide, kSide}, {-1, -1, -1}, 0};
    ForCells(box, [&](int r, int g, int b, size_t cell) {
        if (!h.count[cell]) return;
        const int at[3] = {r, g, b};
        for (int k = 0; k < 3; k++) {
            if (at[k] < used.lo[k]) used.lo[k] = at[k];
            if (at[k] > used.hi[k]) used.hi[k] = at[k];
        }
        used.population += h.count[cell];
    });
    if (used.population) box = used;
    box.population = used.population;
}

int LongestSide(const Box& box) {
    int best = 0;
    for (int k = 1; k < 3; k++)
        if (kWeight[k] * (box.hi[k] - box.lo[k]) > kWeight[best] * (box.hi[best] - box.lo[best]))
            best = k;
    return best;
}

uint64_t Volume(const Box& box) {
    uint64_t v = 0;
    for (int k = 0; k < 3; k++) {
        const uint64_t side = static_cast<uint64_t>(kWeight[k] * (box.hi[k] - box.lo[k]));
        v += side * side;
    }
    return v;
}

// The box to cut next, or kNone when every box holds a single cell.
size_t Choose(const std::vector<Box>& boxes, bool byPopulation) {
    size_t best = kNone;
    uint64_t bestValue = 0;
    for (size_t i = 0; i < boxes.size(); i++) {
        const uint64_t value = byPopulation ? boxes[i].population : Volume(boxes[i]);
        if (boxes[i].population && Volume(boxes[i]) > 0 && (best == kNone || value > bestValue)) {
            best = i;
            bestValue = value;
        }
    }
    return best;
}

// Cuts the box at the median of its longest side; returns the upper part.
Box CutOff(Box& box, const Histogram& h) {
    const int side = LongestSide(box);
    uint64_t along[kSide] = {};
    ForCells(box, [&](int r, int g, int b, size_t cell) {
        const int at[3] = {r, g, b};
        along[at[side]] += h.count[cell];
    });
    int cut = box.lo[side];
    for (uint64_t below = along[cut]; cut < box.hi[side] - 1 && 2 * below < box.population;)
        below += along[++cut];
    Box upper = box;
    box.hi[side] = cut;
    upper.lo[side] = cut + 1;
    Shrink(box, h);
    Shrink(upper, h);
    return upper;
}

RGBQUAD Average(const Box& box, const Histogram& h) {
    uint64_t sum[3] = {};
    ForCells(box, [&](int, int, int, size_t cell) {
        for (int k = 0; k < 3; k++)
            sum[k] += h.sum[3 * cell + k];
    });
    const uint64_t n = box.population ? box.population : 1;
    RGBQUAD c = {};
    c.rgbRed = static_cast<uint8_t>((sum[0] + n / 2) / n);
    c.rgbGreen = static_cast<uint8_t>((sum[1] + n / 2) / n);
    c.rgbBlue = static_cast<uint8_t>((sum[2] + n / 2) / n);
    return c;
}

} // namespace

namespace RxJpeg {

bool Quantise(RxImage& image, uint32_t colours, bool dither) {
    if (colours > kMaxColours) colours = kMaxColours;
    const Histogram h = Count(image);
    std::vector<Box> boxes = {{{0, 0, 0}, {kSide - 1, kSide - 1, kSide - 1}, 0}};
    Shrink(boxes[0], h);
    while (boxes.size() < colours) {
        const size_t next = Choose(boxes, 2 * boxes.size() <= colours);
        if (next == kNone) break;
        boxes.push_back(CutOff(boxes[next], h));
    }
    RGBQUAD palette[kMaxColours] = {};
    for (size_t i = 0; i < boxes.size(); i++)
        palette[i] = Average(boxes[i], h);
    return image.DecreaseBpp(8, dither, palette, static_cast<uint32_t>(boxes.size()));
}

} // namespace RxJpeg
