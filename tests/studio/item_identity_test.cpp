// Item identity: the names an icon stands for, in every studio.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpers/engine_harness.h"
#include "platform/input/input.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "figure/ItemIdentity.h"

namespace {

using ItemIdentity::Makeup;

// Checks how an icon's name leads to sprites: makeup icons get a category prefix, clothes match by
// their own name, and a boy's shoe also has to stand at the right place in its list. The last test
// covers the step before these, reading the icon from the control that was pressed last. The lists
// are built from bare sprite definitions, so only names and positions count; just the last test
// needs an engine.
TEST(ItemIdentity, FaceSpritesTakeTheCategoryPrefixAsItStands) {
  struct Case {
    Makeup kind;
    const char* icon;
    const char* face;
  };
  const Case cases[] = {
      {Makeup::Lipstick, "3", "lips-3"},         {Makeup::Lens, "3", "eye-lens-3"},
      {Makeup::EyeShade, "3", "eyeShadow3"},     {Makeup::EyeLash, "3", "eye-lashes3"},
      {Makeup::EyeBrow, "10", "eye-brows10"},    {Makeup::Blushon, "rose", "blush-on-rose"},
  };
  for (const auto& c : cases) EXPECT_EQ(ItemIdentity::face_sprite(c.kind, c.icon), c.face) << c.face;
}

struct Sprites {
  std::vector<eng::SpriteDef> defs;
  // The entries point into defs, so the list is good only while this object lives and defs does
  // not grow.
  std::vector<eng::SpriteRef> list() const {
    std::vector<eng::SpriteRef> out;
    for (const auto& d : defs) out.push_back(&d);
    return out;
  }
  explicit Sprites(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      eng::SpriteDef d;
      d.name = n;
      // The position at the end keeps ids apart where names repeat: the two 'lips-2' below become
      // 'test/lips-21' and 'test/lips-23'.
      d.id = std::string("test/") + n + std::to_string(defs.size());
      defs.push_back(d);
    }
  }
};

std::vector<std::size_t> matches(const std::vector<eng::SpriteRef>& list, std::string_view name) {
  std::vector<std::size_t> out;
  ItemIdentity::for_each_named(list, name, [&](std::size_t i, eng::SpriteRef) { out.push_back(i); });
  return out;
}

TEST(ItemIdentity, MatchingRunsOverTheWholeListAndAnEmptyNameMatchesNothing) {
  Sprites s{"lips-1", "lips-2", "", "lips-2", "dress-3"};
  auto list = s.list();
  // Moves everything behind it up by one, so 'lips-2' is expected at 2 and 4 instead of 1 and 3,
  // and 'dress-3' at 5.
  list.insert(list.begin() + 1, nullptr);  // an unset entry of a scene list
  EXPECT_EQ(matches(list, "lips-2"), (std::vector<std::size_t>{2, 4})) << "every sprite of the name, not the first";
  EXPECT_EQ(matches(list, "dress-3"), (std::vector<std::size_t>{5})) << "clothes: the icon's own name";
  // The list does hold a sprite with an empty name, so finding nothing comes from the rule and not
  // from a lack of candidates.
  EXPECT_TRUE(matches(list, "").empty());
  // The beginning of a name is not enough; the whole name has to be equal.
  EXPECT_TRUE(matches(list, "lips-").empty());
  EXPECT_TRUE(matches(list, "LIPS-1").empty()) << "case-sensitive";
}

TEST(ItemIdentity, ABoyShoeBelongsToItsIconOnlyAtItsOwnPosition) {
  Sprites s{"sneaker-1", "boot-2", "sneaker-2", "boot-3", "boot-5"};
  auto list = s.list();
  std::vector<std::size_t> boots, sneakers;
  // Index i asks for the number i + 1: 'boot-2' at index 1 and 'boot-5' at index 4 fit, while
  // 'boot-3' at index 3 would have to be 'boot-4'.
  ItemIdentity::for_each_boy_shoe(list, "boot", [&](std::size_t i, eng::SpriteRef) { boots.push_back(i); });
  ItemIdentity::for_each_boy_shoe(list, "sneaker", [&](std::size_t i, eng::SpriteRef) { sneakers.push_back(i); });
  EXPECT_EQ(boots, (std::vector<std::size_t>{1, 4})) << "boot-5 stands at position 5 of 5: it does";
  EXPECT_EQ(sneakers, (std::vector<std::size_t>{0})) << "sneaker-2 at position 3 never matches";
  EXPECT_EQ(ItemIdentity::boy_shoe_sprite("boot", 2), "boot-3");
  EXPECT_EQ(ItemIdentity::for_each_boy_shoe(list, "", [](std::size_t, eng::SpriteRef) {}), 0u);
}

class PressedIcon : public eng::testing::EngineTest {};

TEST_F(PressedIcon, IsTheSpriteNameOnThePressedButtonItself) {
  eng::SpriteDef icon;
  icon.name = "7";
  eng::Object& button = engine_.create_object("Item");
  EXPECT_EQ(ItemIdentity::pressed_icon(), "") << "nothing pressed yet";
  // Stands in for a press. The test goes through the ways a control can lack an icon, in the order
  // in which a button comes to have one.
  engine_.input().last_selected = eng::Ref<eng::Object>(&button);
  EXPECT_EQ(ItemIdentity::pressed_icon(), "") << "a control without a sprite stands for no item";
  auto& s = button.add<eng::Sprite>();
  EXPECT_EQ(ItemIdentity::pressed_icon(), "") << "nor one whose sprite is unset";
  s.sprite = &icon;
  EXPECT_EQ(ItemIdentity::pressed_icon(), "7");
  engine_.destroy(&button);
  // The engine has to step once before the destroyed button is expected to be gone.
  step();
  EXPECT_EQ(ItemIdentity::pressed_icon(), "") << "a destroyed control is no item";
}

}  // namespace
