#pragma once
// The makeup the studio and the match stage share, as one table read by both controllers, the
// applicator drag and both scene checks: the three applicators (where each works and rests, how
// many of its pieces a category needs wiped, the tag of those pieces, its boxes) and the six
// categories (which face layer an item dresses, and the names the scenes give their panel, sprite
// list and item handler).
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figure/ItemIdentity.h"
#include "platform/base/math.h"
#include "platform/scene/registry.h"

namespace eng {
class Object;
class Sprite;
}  // namespace eng

// The three counters a makeup controller keeps public; the drag adds 1 per piece wiped.
struct ApplicatorCounters {
  int lips_count = 0;
  int blushon_count = 0;
  int eyelash_count = 0;
};

struct MakeupTool {
  std::string_view name;         // scene object
  eng::Vec2 working, parking;    // where it slides when a colour is chosen, and where it waits
  int needed;                    // pieces wiped before its category is done
  std::string_view tag;          // of those pieces
  std::string_view group_field;  // the controller field that holds its piece group
  int ApplicatorCounters::*counter;
  // Only the lipstick's point or the brush head wipes while held; the rest box, centred on the
  // pivot, is what the player presses.
  eng::Vec3 held_size, held_centre, rest_size;
  std::string_view rub_sound;  // loops while the held tip moves over its part of the face
  eng::Rect rub_zone;          // world rectangle the tip rubs in (edges excluded)
};

struct MakeupCategory {
  ItemIdentity::Makeup kind;
  std::string_view layer;   // the girl's face layer an item dresses
  bool shows_layer;         // the layer's renderer is switched on
  std::string_view hides;   // the girl's own layer that the item replaces
  const MakeupTool* tool;   // null: the item takes effect at once
  std::string_view panel_field, list_field, item_op;
};

// The six face-makeup lists, by the names the scenes give them, that the dress-up screens and the
// photo carry to dress the girl's face as the makeup studio left it.
struct FaceMakeupLists {
  std::vector<eng::SpriteRef> lens_array, eyeshade_array, eyebrow_array, eyelash_array, lips_array, blushon_array;

  template <class S>
  static void register_fields(eng::TypeBuilder<S>& t) {
    using List = std::vector<eng::SpriteRef> S::*;
    t.field("lens_array", List(&S::lens_array))
        .field("eyeshade_array", List(&S::eyeshade_array))
        .field("eyebrow_array", List(&S::eyebrow_array))
        .field("eyelash_array", List(&S::eyelash_array))
        .field("lips_array", List(&S::lips_array))
        .field("blushon_array", List(&S::blushon_array));
  }
};

namespace MakeupTools {

extern const MakeupTool kLipstickTool, kBlushonTool, kEyelashTool;
extern const MakeupCategory kLipstick, kLens, kEyeShade, kEyelash, kEyebrow, kBlushon;

// Every scene object the categories and tools name: the face layers, the girl's own layers they
// replace, the three tools. A makeup screen's scene check requires them all.
std::vector<std::string_view> scene_names();

// Null for a name that is not one of the three.
const MakeupTool* tool_named(std::string_view name);

// The picked item `name` put on: every sprite of `list` with that name given to the category's
// layer (switched on where the category shows it), the girl's own layer it replaces hidden, and
// for a lipstick the tool takes the look at the same index of `lipstick_looks` (a shorter list
// leaves it as it is). Returns the layer's sprite when something was put on, else null; `matched`
// (when given) counts the sprites put on.
eng::Sprite* put_on(const MakeupCategory& c, const std::vector<eng::SpriteRef>& list,
                    const std::vector<eng::SpriteRef>& lipstick_looks, std::string_view name,
                    std::size_t* matched = nullptr);

// For a scene check: why a tool's piece group cannot finish its category (too few pieces with its
// tag and a box area), or nullopt.
std::optional<std::string> short_of_pieces(const eng::Object& group, const MakeupTool& t);

}  // namespace MakeupTools
