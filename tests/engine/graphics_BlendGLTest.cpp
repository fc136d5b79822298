#include <gtest/gtest.h>

#include "engine/graphics/BlendModes.h"
#include "engine/graphics/GLUtil.h"
#include "engine/utils/ColorMatrix.h"
#include "platform/bitmap/BitmapData.h"

using kettrin::graphics::BlendModes;
using kettrin::graphics::GLUtil;

TEST(BlendModes, NamesAreExactAndLayerAndShaderAreMissing) {
  struct Case {
    const char* name;
    std::optional<int32_t> value;
  } cases[] = {{"normal", 10}, {"subtract", 14}, {"add", 0}, {"lighten", 8}, {"screen", 12},
               {"Normal", std::nullopt}, {"layer", std::nullopt}, {"shader", std::nullopt}, {"", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(BlendModes::get(c.name), c.value) << c.name;
  EXPECT_EQ(BlendModes::stringBlendMap().size(), 13u);
}

TEST(GLUtil, TextureLimitIsHalfTheGpuLimitCappedOnceOnly) {
  // Without a window: the limit comes from the numbers given; a second set-up changes nothing.
  GLUtil::initializeWith(nullptr, 6000);
  EXPECT_EQ(GLUtil::textureMaxSize, 3000);
  GLUtil::initializeWith(nullptr, 16384);
  EXPECT_EQ(GLUtil::textureMaxSize, 3000);
  EXPECT_TRUE(GLUtil::initialized());
}

TEST(GLUtil, UploadKeepsOrDropsTheCpuCopy) {
  auto image = std::make_shared<platform::BitmapData>(4, 4, true, 0xFF00FF00);
  GLUtil::uploadTexture(image);
  EXPECT_TRUE(image->readable());
  GLUtil::uploadTexture(image, true);
  EXPECT_FALSE(image->readable());
  EXPECT_EQ(image->width(), 4);
  auto only = GLUtil::createNewTexture(256);
  EXPECT_EQ(only->width(), 256);
  EXPECT_EQ(only->height(), 256);
  EXPECT_FALSE(only->readable());
  auto readable = std::make_shared<platform::BitmapData>(2, 2, true, 0xFFFFFFFF);
  GLUtil::clearTexture(readable);
  EXPECT_EQ(readable->getPixel32(1, 1), 0u);
}

TEST(ColorMatrixFilters, FiltersOfOneMatrixShareItsArray) {
  kettrin::utils::ColorMatrix m;
  auto first = m.getFilter();
  m.adjustBrightness(0.25);
  auto second = m.getFilter();
  EXPECT_EQ(first->values(), second->values());
  // The earlier filter sees the numbers written by the later getFilter.
  EXPECT_EQ(first->matrix()[4], 63.75);
  EXPECT_EQ(first->apply(0xFF000000u), 0xFF404040u);
  // A copy of a filter (as a display object's filter list keeps) still shares the array.
  platform::ColorMatrixFilter copy = *first;
  m.identity();
  m.getFilter();
  EXPECT_EQ(copy.apply(0xFF000000u), 0xFF000000u);
  // A list of the wrong length reads as the identity.
  m.matrix->resize(3);
  EXPECT_EQ(copy.apply(0xFF102030u), 0xFF102030u);
}
