/*
 * Tests ElementRecord::Reset and ElementTable. Filled sets every field of a record away from its
 * default. The Reset test then compares each field against a default-constructed record. The table
 * test erases an id, inserts a new one and checks lookups, at and ForEach on the result.
 */
#include "hosts/occt/element_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "hosts/occt/surface_projection.h"
#include "test_shapes.h"

namespace verolin::occt {
namespace {

// A record with every field away from its default.
ElementRecord Filled() {
  ElementRecord e;
  e.kind = ElementKind::kDatumLine;
  e.name = "Line.12345678901234567890";
  e.productName = "Product";
  e.parent = 7;
  e.isAssembly = true;
  e.children = {1, 2, 3};
  gp_Trsf move;
  move.SetTranslation(gp_Vec(1, 2, 3));
  e.placement = TopLoc_Location(move);
  e.geometry.type = GeometryType::kLine;
  e.geometry.point = gp_Pnt(1, 2, 3);
  e.geometry.direction = gp_Dir(0, 1, 0);
  e.geometry.length = 4.5;
  e.geometry.zeroLength = true;
  e.geometry.materialSide = -1;
  // A real face, so that shape, prepared and subShapeNames all hold something Reset must clear.
  e.geometry.shape = testing::PlaneFixture().Face();
  e.shown = false;
  e.earlierMark = true;
  e.colour = Rgb{1, 2, 3};
  e.pointSymbol = 5;
  e.lineType = 1;
  e.lineWidth = 3;
  // The record owns a prepared surface built from its own face; after Reset the pointer must be
  // null.
  e.prepared = PrepareSurface(e.geometry.shape);
  e.subShapeNames = {{e.geometry.shape, "Surface.1"}};
  return e;
}

TEST(ElementRecord, ResetGivesAFreshRecord) {
  // Adding a field changes the record's size: extend Reset, Filled and the checks below with it.
  static_assert(sizeof(ElementRecord) == 296, "a field was added or removed: update Reset");
  ElementRecord e = Filled();
  e.Reset();
  const ElementRecord fresh;
  EXPECT_EQ(e.kind, fresh.kind);
  EXPECT_TRUE(e.name.empty());
  EXPECT_TRUE(e.productName.empty());
  EXPECT_EQ(e.parent, fresh.parent);
  EXPECT_EQ(e.isAssembly, fresh.isAssembly);
  EXPECT_TRUE(e.children.empty());
  EXPECT_TRUE(e.placement.IsIdentity());
  EXPECT_EQ(e.geometry.type, fresh.geometry.type);
  EXPECT_EQ(e.geometry.zeroLength, fresh.geometry.zeroLength);
  EXPECT_EQ(e.geometry.materialSide, fresh.geometry.materialSide);
  // Zero distance and zero tolerance demand exact equality with the default point and direction.
  EXPECT_EQ(e.geometry.point.Distance(fresh.geometry.point), 0.0);
  EXPECT_TRUE(e.geometry.direction.IsEqual(fresh.geometry.direction, 0.0));
  EXPECT_EQ(e.geometry.length, fresh.geometry.length);
  EXPECT_TRUE(e.geometry.shape.IsNull());
  EXPECT_EQ(e.shown, fresh.shown);
  EXPECT_EQ(e.earlierMark, fresh.earlierMark);
  EXPECT_EQ(e.colour, fresh.colour);
  EXPECT_EQ(e.pointSymbol, fresh.pointSymbol);
  EXPECT_EQ(e.lineType, fresh.lineType);
  EXPECT_EQ(e.lineWidth, fresh.lineWidth);
  EXPECT_EQ(e.prepared, nullptr);
  EXPECT_TRUE(e.subShapeNames.empty());
}

TEST(ElementTable, DeletedIdsStayDeadAndRecordsComeBackClean) {
  ElementTable table;
  // Insert returns a reference to the id's record, which is filled here by assignment.
  table.Insert(3) = Filled();
  table.Insert(4).name = "Point.1";
  EXPECT_EQ(table.size(), 2u);
  table.erase(3);
  EXPECT_EQ(table.Find(3), nullptr);
  EXPECT_EQ(table.size(), 1u);
  // The new element reuses the erased record, which holds nothing of the old one.
  ElementRecord& reused = table.Insert(5);
  EXPECT_TRUE(reused.name.empty());
  // kLoaded is the kind a fresh record has.
  EXPECT_EQ(reused.kind, ElementKind::kLoaded);
  EXPECT_EQ(table.Find(3), nullptr);
  EXPECT_EQ(table.Find(5), &reused);
  // For an erased id, at throws where Find gives null.
  EXPECT_THROW(table.at(3), std::out_of_range);
  std::vector<std::uint64_t> ids;
  table.ForEach([&](std::uint64_t id, const ElementRecord&) { ids.push_back(id); });
  // ForEach visits only live ids, here 4 then 5, never the erased 3.
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{4, 5}));
}

}  // namespace
}  // namespace verolin::occt
