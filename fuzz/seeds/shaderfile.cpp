// Writes the seed corpus of the shader-file target: the XML form with and without a vertex
// part, with CDATA, without a fragment, and plain source.
#include <fstream>
#include <string>
#include <vector>

namespace seedwriters::shaderfile {

int writeCorpus(const std::string& folder) {
  const std::vector<std::string> seeds = {
      "<shader><fragment>void main() {}</fragment></shader>",
      "<shader><vertex>attribute vec4 aVertex; void main() {}</vertex><fragment><![CDATA[\nvoid main() {}\n]]>"
      "</fragment></shader>",
      "<x><vertex/></x>",
      "varying vec2 vTexCoord;\nuniform sampler2D uImage0;\nvoid main() { gl_FragColor = texture2D(uImage0, vTexCoord); }\n",
      "<shader><fragment>a<b/>c</fragment></shader>",
  };
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream out(folder + "/seed" + std::to_string(i), std::ios::binary);
    out << seeds[i];
  }
  return 0;
}

}  // namespace seedwriters::shaderfile
