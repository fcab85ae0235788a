// Shared lists of button glyph images.
#include "foundation/GlyphCache.h"

#include <algorithm>

namespace foundation {

namespace {

// The one cache lives in this function-local pointer, so shared(), exists() and releaseIfEmpty()
// all see the same slot. It starts null, and only shared() creates it.
std::unique_ptr<TGlyphCache>& sharedCache()
{
    static std::unique_ptr<TGlyphCache> cache;
    return cache;
}

} // namespace

// Hands out the lowest freed slot again before it grows. With slots 0 and 2 in use and 1 free, it
// returns 1 and images_ keeps its size.
int TGlyphList::AllocateIndex()
{
    const auto clear = std::find(used_.begin(), used_.end(), false);
    const auto index = static_cast<std::size_t>(clear - used_.begin());
    // find returns end when every slot is taken, so index equals the old size. The slot appended
    // here lands at exactly that index, which makes used_[index] valid below.
    if (index >= used_.size()) {
        QImage blank(size_, QImage::Format_RGB32);
        blank.fill(Qt::black);
        images_.push_back(blank);
        used_.resize(images_.size(), false);
    }
    used_[index] = true;
    return static_cast<int>(index);
}

int TGlyphList::AddMasked(const QImage& image, TColor /*maskColor*/)
{
    // Images come back out onto a black ground, where masked black pixels are black again, so
    // the image is kept as it is.
    const int index = AllocateIndex();
    images_[static_cast<std::size_t>(index)] = image.convertToFormat(QImage::Format_RGB32);
    ++count_;
    return index;
}

// Out-of-range or already free indexes are ignored, so a second delete cannot pull count_ below
// the number of images held. The image itself stays in images_ until its slot is reused.
void TGlyphList::Delete(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= used_.size() || !used_[static_cast<std::size_t>(index)])
        return;
    used_[static_cast<std::size_t>(index)] = false;
    --count_;
}

// Looks at the newest lists first and makes a new list for a size not yet held. The pointer stays
// valid until ReturnList erases that list.
TGlyphList* TGlyphCache::GetList(QSize size)
{
    for (auto it = lists_.rbegin(); it != lists_.rend(); ++it)
        if ((*it)->size() == size)
            return it->get();
    lists_.push_back(std::make_unique<TGlyphList>(size));
    return lists_.back().get();
}

// A list that still holds images is kept, so returning it after each delete is harmless. Only a
// list whose count has reached zero is erased and freed.
void TGlyphCache::ReturnList(TGlyphList* list)
{
    if (!list || list->Count() != 0)
        return;
    std::erase_if(lists_, [list](const auto& held) { return held.get() == list; });
}

TGlyphCache& TGlyphCache::shared()
{
    auto& cache = sharedCache();
    if (!cache)
        cache = std::make_unique<TGlyphCache>();
    return *cache;
}

bool TGlyphCache::exists()
{
    return sharedCache() != nullptr;
}

// The shared cache is dropped only after every list is returned; a later shared() call then builds
// a fresh one.
void TGlyphCache::releaseIfEmpty()
{
    auto& cache = sharedCache();
    if (cache && cache->Empty())
        cache.reset();
}

} // namespace foundation
