#pragma once
// Ray casts that work out boxes, spheres and convex hulls (alone or as parts of a compound) by
// their geometry, and hand every other shape, and the rounded edges of hulls, to Bullet's own ray
// test. They report to the callback as btCollisionWorld::rayTest does (the same parts, the same
// "only nearer than the closest so far"), for a fraction of its cost. Their hits lie on the surface;
// Bullet's convex cast stops a little short of it, and may count a ray that passes close by.
#include <btBulletCollisionCommon.h>

namespace ts {

// The segment from `from` to `to` against every object of the broadphase that `result` accepts.
void directRayTest(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to,
                   btCollisionWorld::RayResultCallback& result);

}  // namespace ts
