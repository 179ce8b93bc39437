#pragma once

// The six process-wide services, created in this order and released in reverse (the
// music stopped and freed first). On the first failure creation stops and leaves what was
// created for destroyServices.
bool createServices();
void destroyServices();
