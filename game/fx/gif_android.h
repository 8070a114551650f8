#pragma once
// Loops a list of textures on its node's image at 12 pictures a second, from the first frame
// it runs. The list is scene content (editor-set).
#include <memory>
#include <vector>

#include "engine/resources/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "engine/ui/image.h"

class Gif_Android : public eng::Component {
public:
    static constexpr int FPS = 12;

    std::vector<std::shared_ptr<eng::Texture>> Tex2DList;  // editor-set
    eng::Ref<eng::Image> mImage;                           // the image of this node
    float mTime = 0.0f;                                    // seconds played

    void OnAwake() override;
    void OnUpdate() override;

protected:
    // Advances the clock and shows the texture due, made into a whole-texture sprite.
    void Step();

private:
    // One sprite per texture, made when the texture is first shown, so looping allocates nothing.
    std::vector<std::shared_ptr<eng::Sprite>> mSprites;
};
