/*
 * Holds the layout object that matches the collection type, together with the place-of-payment
 * text. The text is filled from the layout on first read and kept as a shared immutable string, so
 * whoever copied the pointer keeps the old text when the layout or the text changes.
 */
#include "boleto/RUDaBanco.h"

#include "boleto/RUDaBoleto.h"

namespace boleto {

TRUDaBanco::TRUDaBanco(TRUDaBoleto& owner)
    : owner_(owner), bancoClass_(std::make_unique<TRUDaBancoClass>(*this)) {}

TRUDaBanco::~TRUDaBanco() = default;

void TRUDaBanco::SetTipoCobranca(TRUDaTipoCobranca v) {
  if (v == tipoCobranca_) return;
  // Must come before the reset below, because the comparison asks the old layout.
  if (localPagamento_ && bancoClass_->GetLocalPagamento() == *localPagamento_) localPagamento_.reset();
  bancoClass_.reset();
  bancoClass_ = CriarBancoClass(v, *this);
  tipoCobranca_ = v;
}

const std::shared_ptr<const std::string>& TRUDaBanco::LocalPagamentoCompartilhado() {
  if (!localPagamento_) localPagamento_ = std::make_shared<const std::string>(bancoClass_->LocalPagamento());
  return localPagamento_;
}

void TRUDaBanco::SetLocalPagamento(const std::string& v) {
  const std::string texto = TrimRight(v);
  if (texto.empty())
    localPagamento_.reset();
  else
    localPagamento_ = std::make_shared<const std::string>(texto);
}

std::string TRUDaBanco::ConverterCodigoBarrasITF25ParaLinhaDigitavel(const std::string& codigoBarras) {
  return Digits(bancoClass_->MontarLinhaDigitavel(codigoBarras, nullptr));
}

}  // namespace boleto
