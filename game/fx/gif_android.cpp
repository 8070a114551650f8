/*
 * Plays a list of textures in a loop on the node's image. Step advances the clock, picks the frame
 * for that time and shows it through a sprite kept per frame.
 */
#include "game/fx/gif_android.h"

#include <cmath>

#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/scene/node.h"

void Gif_Android::OnAwake() { mImage = node().GetComponent<eng::Image>(); }

void Gif_Android::OnUpdate() {
    if (Tex2DList.empty()) return;
    Step();
}

void Gif_Android::Step() {
    if (const eng::Time* time = eng::svc().time) mTime += time->deltaTime();
    eng::Image* image = mImage.get();
    if (!image) return;
    const auto count = static_cast<long long>(Tex2DList.size());
    // The remainder makes the sequence loop: with 4 frames, a floored value of 9 shows index 1.
    // The list must not be empty.
    const auto index =
        static_cast<std::size_t>(static_cast<long long>(std::floor(mTime * FPS)) % count);
    const std::shared_ptr<eng::Texture>& texture = Tex2DList[index];
    if (!texture) return;  // a frame that did not load: keep the picture shown
    mSprites.resize(Tex2DList.size());
    std::shared_ptr<eng::Sprite>& sprite = mSprites[index];
    const glm::vec4 whole{0.0f, 0.0f, static_cast<float>(texture->width),
                          static_cast<float>(texture->height)};
    // A sprite is reused until its frame's texture or size changes, so looping allocates nothing
    // new, while a replaced list gets fresh sprites.
    if (!sprite || sprite->texture != texture || sprite->rect != whole) {
        sprite = std::make_shared<eng::Sprite>();
        sprite->name = texture->path;
        sprite->texture = texture;
        sprite->rect = whole;  // pivot at the centre: an Image draws its sprite centred
    }
    image->sprite = sprite;
}
