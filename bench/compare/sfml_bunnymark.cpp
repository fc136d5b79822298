// The same bunnymark drawn with SFML's vertex array (one array of quads, one texture, one draw
// per frame), for comparison only: bench/bunnymark.sh builds it against the system's SFML; it is
// never part of the engine's build.
#include <SFML/Graphics.hpp>

#include <cstdio>
#include <vector>

#include "support/Bunnymark.h"

int main(int argc, char** argv) {
  const bunnymark::Options options = bunnymark::parseOptions(argc, argv);
  sf::RenderWindow window(sf::VideoMode(bunnymark::kWidth, bunnymark::kHeight), "bunnymark", sf::Style::Titlebar);
  // Both vertical sync and the frame limit are off, so that SFML does not hold frames back to a
  // fixed rate.
  window.setVerticalSyncEnabled(false);
  window.setFramerateLimit(0);

  sf::Image image;
  image.create(bunnymark::kSize, bunnymark::kSize, sf::Color::Transparent);
  const std::vector<uint32_t> pixels = bunnymark::spritePixels();
  for (unsigned y = 0; y < bunnymark::kSize; ++y) {
    for (unsigned x = 0; x < bunnymark::kSize; ++x) {
      const uint32_t p = pixels[y * bunnymark::kSize + x];
      // The pixel is packed with alpha in the top byte, then red, green and blue: 0x80FF2010
      // becomes red 255, green 32, blue 16, alpha 128.
      image.setPixel(x, y, sf::Color((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, p >> 24));
    }
  }
  sf::Texture texture;
  texture.loadFromImage(image);
  sf::VertexArray quads(sf::Quads);
  const sf::Color background(0x20, 0x30, 0x40);
  // SFML's default texture coordinates are in pixels, so one float serves as both the quad's side
  // and its texture extent.
  const float s = bunnymark::kSize;

  bunnymark::run("sfml", options, [&](const bunnymark::Flock& flock) {
    sf::Event event;
    while (window.pollEvent(event)) {
      if (event.type == sf::Event::Closed) return false;
    }
    const auto& bunnies = flock.bunnies();
    // Sized before any vertex pointer is taken, since a resize may move the storage. Four vertices
    // go to each bunny: the one at index 2 fills vertices 8 to 11.
    quads.resize(bunnies.size() * 4);
    for (size_t i = 0; i < bunnies.size(); ++i) {
      const float x = bunnies[i].x, y = bunnies[i].y;
      sf::Vertex* q = &quads[i * 4];
      q[0] = sf::Vertex(sf::Vector2f(x, y), sf::Vector2f(0, 0));
      q[1] = sf::Vertex(sf::Vector2f(x + s, y), sf::Vector2f(s, 0));
      q[2] = sf::Vertex(sf::Vector2f(x + s, y + s), sf::Vector2f(s, s));
      q[3] = sf::Vertex(sf::Vector2f(x, y + s), sf::Vector2f(0, s));
    }
    window.clear(background);
    // The render states keep only a pointer to the texture, which therefore has to outlive the
    // run.
    window.draw(quads, sf::RenderStates(&texture));
    window.display();
    return true;
  });
  return 0;
}
