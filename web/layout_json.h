// The result layouts of the page's entry points, as the page reads them: one
// JSON object of groups of named offsets. Each file of entry points lists its
// groups and writes them with write_layout_json:
//   {"frames", {{"count", 3}, {"first", -1}}}  gives  {"frames": {"count": 3, "first": -1}}
#pragma once

namespace viraxial_page {

struct LayoutField {
  const char* name;
  int value;
};

struct LayoutGroup {
  const char* name;
  const LayoutField* fields;
  int count;
};

template <int N>
constexpr LayoutGroup layout_group(const char* name, const LayoutField (&fields)[N]) {
  return {name, fields, N};
}

// Writes the `count` groups into `out` (`size` bytes, always ended by a NUL;
// what does not fit is dropped, and the tests check that each layout fits).
// Returns `out`.
const char* write_layout_json(const LayoutGroup* groups, int count, char* out, int size);

}  // namespace viraxial_page
