// The track list and the playlist list: their texts, and telling a tap on a
// row (a pick) from a drag (a scroll).
#include "app/main_form.h"

namespace lirra {

void TForm1::MListPaintRow(const TListView& Sender, TListCanvas& Canvas, int Row, const QRectF& RowRect) {
    if (Row < 0 || Row >= Sender.Count()) return;
    const TRowPaintStyle style{
        .Kind = &Sender == &MList ? ListKind::Tracks : ListKind::Playlists,
        .EditMode = Sender.EditMode(),
        .NumberWidth = Layout.NumberWidth,
        .TimeWidth = Layout.TimeWidth,
        .TextColor = Canvas.TextColor,
        .FillColor = Canvas.FillColor,
        .TextWidth = Canvas.TextWidth,
    };
    PaintListRow(style, Row, Sender.Items().at(Row), RowRect, Canvas.Commands);
}

void TForm1::MListPaint(const TListView& Sender, TListCanvas& Canvas, const QRectF& ARect) {
    // Rows have one height, so the rows that meet the area are found without
    // walking the others.
    const qreal height = Sender.ItemHeight;
    const TRowRange rows = RowsMeeting(Sender.Count(), height, Sender.ScrollY, ARect.top(), ARect.bottom());
    for (int row = rows.First; row <= rows.Last; ++row) {
        const QRectF rect(0, row * height - Sender.ScrollY, Sender.Bounds.Width, height);
        MListPaintRow(Sender, Canvas, row, rect);
    }
}

void TForm1::MListUpdateObjects(const TListView&, TListRowText& Item) {
    // The list draws backgrounds, selection and check boxes; the texts are
    // MListPaint's.
    Item.Color = 0;
    Item.SelectedColor = 0;
    Item.ShadowColor = 0;
}

void TForm1::ListView1MouseDown(TMouseButton, QPointF Pos) {
    Gesture.DownPoint = Pos;
    Gesture.UserPick = false;
    // The tag swallows the change that re-selecting the loaded playlist after
    // an undo would report; a selection set by the program reports none, so
    // a new press must not find it still set (the next tap on the loaded
    // playlist would not switch pages).
    ListView1.Tag = 0;
    Gesture.DownInLowerHalf = Pos.y() + ListView1.Bounds.Y > Window.ClientHeight / 2.0;
}

void TForm1::MListMouseDown(TMouseButton, QPointF Pos) {
    Gesture.DownPoint = Pos;
    Gesture.UserPick = false;
    Gesture.DownInLowerHalf = Pos.y() + MList.Bounds.Y > Window.ClientHeight / 2.0;
}

void TForm1::MListMouseUp(TMouseButton, QPointF Pos) {
    if (IsTap(Gesture.DownPoint, Pos)) Gesture.UserPick = true;
}

}  // namespace lirra
