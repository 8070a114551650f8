/*
 * Packs rectangles into square pages, left to right on shelves stacked downward. Place takes the
 * first shelf that suits, else opens one on the first page with height left, else adds a page.
 */
#include "engine/core/shelf_packer.h"

namespace eng {

ShelfPacker::ShelfPacker(int pageSize, int minFillPercent)
    : mPageSize(pageSize), mMinFillPercent(minFillPercent) {}

std::optional<ShelfPacker::Spot> ShelfPacker::Place(int w, int h) {
    if (w <= 0 || h <= 0 || w > mPageSize || h > mPageSize) return std::nullopt;
    for (int p = 0; p < pageCount(); ++p) {
        Page& page = mPages[p];
        for (Shelf& shelf : page.shelves) {
            // The fill test keeps low items off tall shelves: at 50 percent, a shelf of 40 takes
            // height 20 but not 19.
            if (h <= shelf.height && h * 100 >= shelf.height * mMinFillPercent &&
                shelf.x + w <= mPageSize) {
                const Spot spot{p, shelf.x, shelf.y};
                shelf.x += w;
                return spot;
            }
        }
        if (page.nextY + h <= mPageSize) {
            page.shelves.push_back({page.nextY, h, w});
            const Spot spot{p, 0, page.nextY};
            page.nextY += h;
            return spot;
        }
    }
    Page& fresh = mPages.emplace_back();
    fresh.shelves.push_back({0, h, w});
    fresh.nextY = h;
    return Spot{pageCount() - 1, 0, 0};
}

}  // namespace eng
