#pragma once
// Packs rectangles into square pages, row by row ("shelves"): fast, no free-space bookkeeping,
// and good enough for pictures of similar heights. Slots are never given back; a page lasts as
// long as its packer.
#include <optional>
#include <vector>

namespace eng {

class ShelfPacker {
public:
    // A shelf takes rectangles from `minFillPercent` of its height up to its height: lower
    // wastes its rows on short pictures, higher opens more shelves.
    ShelfPacker(int pageSize, int minFillPercent);

    struct Spot {
        int page, x, y;  // top-left, in pixels
    };
    // Where a w x h rectangle goes, opening shelves and pages as needed (a spot on page
    // pageCount() - 1 may be on a page just opened); nullopt when it is larger than a page.
    std::optional<Spot> Place(int w, int h);

    int pageSize() const { return mPageSize; }
    int pageCount() const { return static_cast<int>(mPages.size()); }
    void Clear() { mPages.clear(); }

private:
    struct Shelf {
        int y, height, x;
    };
    struct Page {
        std::vector<Shelf> shelves;
        int nextY = 0;
    };

    int mPageSize;
    int mMinFillPercent;
    std::vector<Page> mPages;
};

}  // namespace eng
