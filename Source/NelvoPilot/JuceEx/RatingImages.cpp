/*
 * Maps each rating slot to an embedded PNG and decodes that PNG into the caller's array the first
 * time the slot is asked for. Later calls return the stored image as long as it is valid. The
 * table's order is the slot order.
 */
#include "RatingImages.h"

#include "NelvoResources.h"

namespace Nelvo
{
namespace
{
struct EmbeddedImage
{
    const char* data;
    int size;
};

const EmbeddedImage embeddedRatingImages[] = {
    {NelvoResources::RatingEmpty_png, NelvoResources::RatingEmpty_pngSize},
    {NelvoResources::RatingBlue_png, NelvoResources::RatingBlue_pngSize},
    {NelvoResources::RatingGreen_png, NelvoResources::RatingGreen_pngSize},
    {NelvoResources::RatingYellow_png, NelvoResources::RatingYellow_pngSize},
    {NelvoResources::RatingOrange_png, NelvoResources::RatingOrange_pngSize},
    {NelvoResources::RatingRed_png, NelvoResources::RatingRed_pngSize},
    {NelvoResources::RatingStriped_png, NelvoResources::RatingStriped_pngSize},
};
// The table needs exactly one entry per RatingImages slot, so adding a slot without an image fails
// to compile.
static_assert(std::size(embeddedRatingImages) == std::tuple_size_v<RatingImages>);
} // namespace

const juce::Image& GetRatingImage(RatingImages& images, int slot)
{
    static const juce::Image none;
    if (slot < 0 || slot >= static_cast<int>(images.size()))
        return none;
    auto& image = images[static_cast<size_t>(slot)];
    if (!image.isValid())
    {
        // slot is already range-checked here, and the static_assert keeps the table the same
        // length as the array.
        const auto& embedded = embeddedRatingImages[slot];
        image = juce::ImageCache::getFromMemory(embedded.data, embedded.size);
    }
    return image;
}
} // namespace Nelvo
