#pragma once
// Ray casts that work out boxes, spheres and convex hulls (alone or as parts of a compound) by
// their geometry, and hand every other shape to Bullet's own ray test. They report to the same
// callback, with the same fractions, parts and rules, as btCollisionWorld::rayTest; only cheaper.
#include <btBulletCollisionCommon.h>

namespace ts {

// The segment from `from` to `to` against every object of the broadphase that `result` accepts.
void directRayTest(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to,
                   btCollisionWorld::RayResultCallback& result);

}  // namespace ts
