#pragma once
// The pictures the game names, drawn in code: the build paints them ahead into
// "Painted/<path>.png", which a program with an image decoder reads; others paint a picture when
// it is first drawn or its pixels first asked for. No picture files are committed.
//   Texture2D/UIIcon/<Model>       shop icon of the model file Mesh/<Model>
//   Texture2D/UIMain/Countdown3, Countdown2, Countdown1, CountdownGo
//   Texture2D/UIMain/Diamond       the one picture of the currency: balance, prices, rewards
//   Texture2D/UIMain/Star, Box, BoxLid
//   Texture2D/Effect/box_di, boxgai (red gift box and lid), box_di_green, box_gai_green
//   Texture2D/Backdrop/Sky
//   Texture2D/UI/Panel, Button     nine-slice (Sprite::border set), white: tinted by the Image
//   Texture2D/UI/Dot, Particle
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/resources.h"
#include "engine/text/font_library.h"

// Installs the generators on `resources`. `fonts` must outlive it (the countdown draws text
// when first asked). The nine-slice sprites are made here, so their borders are set; they stay
// cached for the life of `resources`.
void RegisterGamePictures(eng::Resources& resources, eng::FontLibrary& fonts);

// Every picture path the generators answer: the fixed ones, then one icon per Mesh/*.json
// under the asset root, sorted.
std::vector<std::string> GamePictureNames(const eng::Resources& resources);

// The slice border (left, bottom, right, top, pixels) a generated picture is cut with; zero for
// pictures that do not slice.
glm::vec4 GamePictureBorder(std::string_view path);

// Side of the shop icons in pixels: about the size their cells are drawn at on a phone.
inline constexpr int kIconSize = 128;

// Shop icon of the model file "Mesh/<model>", `size` pixels square. The model is built in a
// scratch scene of its own, so the running scene never sees it. Null (logged) when the model is
// missing or holds nothing drawable.
std::shared_ptr<eng::Texture> PaintModelIcon(eng::Resources& resources, std::string_view model,
                                             int size = kIconSize);

// The fixed pictures, one function each (sizes in the .cpp; tests check them).
std::shared_ptr<eng::Texture> DrawStar();
std::shared_ptr<eng::Texture> DrawDiamond();
// Red paper by default (platform gifts); green for role gifts.
std::shared_ptr<eng::Texture> DrawGiftBox(bool green = false);
std::shared_ptr<eng::Texture> DrawGiftBoxLid(bool green = false);
std::shared_ptr<eng::Texture> DrawSkyBackdrop();
std::shared_ptr<eng::Texture> DrawPanel();
std::shared_ptr<eng::Texture> DrawButton();
std::shared_ptr<eng::Texture> DrawVideoBadge();
std::shared_ptr<eng::Texture> DrawDisc();
std::shared_ptr<eng::Texture> DrawDot();
std::shared_ptr<eng::Texture> DrawParticle();
// "3", "2", "1" or "GO".
std::shared_ptr<eng::Texture> DrawCountdown(eng::FontLibrary& fonts, std::string_view label);
