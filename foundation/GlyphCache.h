// Shared lists of button glyph images, one list per image size.
#pragma once

#include "foundation/ColorUtils.h"

#include <QImage>
#include <QSize>
#include <memory>
#include <vector>

namespace foundation {

// Images of one size; freed slots are kept and handed out again.
class TGlyphList {
public:
    explicit TGlyphList(QSize size) : size_(size) {}

    QSize size() const { return size_; }
    int Count() const { return count_; }
    // Stores `image` with pixels of `maskColor` as its mask and returns its index.
    int AddMasked(const QImage& image, TColor maskColor);
    void Delete(int index);
    const QImage& image(int index) const { return images_.at(static_cast<std::size_t>(index)); }

private:
    int AllocateIndex();

    QSize size_;
    std::vector<QImage> images_;
    std::vector<bool> used_;
    int count_ = 0;
};

// All glyph lists of the program; a list is freed once its last image is deleted.
class TGlyphCache {
public:
    TGlyphList* GetList(QSize size);
    void ReturnList(TGlyphList* list);
    bool Empty() const { return lists_.empty(); }

    // The program's cache, made on first use and dropped when released empty.
    static TGlyphCache& shared();
    static bool exists();
    static void releaseIfEmpty();

private:
    std::vector<std::unique_ptr<TGlyphList>> lists_;
};

} // namespace foundation
