// Which entry is selected and playing, and the shuffle queues.
#pragma once

#include <QList>

namespace lirra {

struct PlayOrderState {
    int SelectedEntry = -1;
    int CurrentEntry = -1;
    QList<qint32> TrackQueue;
    int TrackQueuePos = -1;
    QList<qint32> ListQueue;
    int ListQueuePos = -1;
};

}  // namespace lirra
