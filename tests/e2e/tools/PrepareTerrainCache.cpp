// Makes sure the island's painted terrain texture is cached in the working directory, as the
// game's first start would leave it. Run before the end-to-end tests, so that every game they
// start reads the cache instead of painting 4096 × 4096 texels anew (minutes under the
// sanitizers). Uses the game's own code; needs no window and no GL.

#include "resources/BaseResource.h"
#include "resources/HeightMapResource.h"
#include "resources/TerrainSetup.h"

int main() {
    Engine::HeightMapResource* island = Engine::CreateIslandResource();
    island->ChooseSplatTexture();
    Engine::BaseResource::ReleaseAll();
    return 0;
}
