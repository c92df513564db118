// The process's own memory, as the system sees it.
#pragma once

namespace lirra {

// Gives back to the system the memory that the process has freed. After a
// large job (a long playlist loaded) the allocator would otherwise keep the
// job's passing texts resident, in free stretches between what stays.
// Costs a walk over the free memory; meant for the end of such a job.
void ReturnFreedMemory();

}  // namespace lirra
