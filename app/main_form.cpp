#include "app/main_form.h"

namespace lirra {

TForm1::TForm1(FormServices services)
    : Services(std::move(services)), Audio(Services.Audio), Ui(Services.Ui), Time(Services.Time) {
    BuildControls();
    WireHandlers();
}

TForm1::~TForm1() = default;

void TForm1::ShowMessage(const QString& text) {
    if (Services.ShowMessage) Services.ShowMessage(text);
}

void TForm1::Close() {
    if (closed_ || closing_) return;
    if (OnCloseRequest) {
        OnCloseRequest();
        return;
    }
    RunClosePath();
}

bool TForm1::RunClosePath() {
    if (closed_) return true;
    if (closing_) return false;
    closing_ = true;
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose) {
        FormClose();
        closed_ = true;
    }
    closing_ = false;
    return canClose;
}

}  // namespace lirra
