#include "boleto/RUDaBanco.h"

#include "boleto/RUDaBoleto.h"

namespace boleto {

TRUDaBanco::TRUDaBanco(TRUDaBoleto& owner)
    : owner_(owner), bancoClass_(std::make_unique<TRUDaBancoClass>(*this)) {}

TRUDaBanco::~TRUDaBanco() = default;

void TRUDaBanco::SetTipoCobranca(TRUDaTipoCobranca v) {
  if (v == tipoCobranca_) return;
  if (bancoClass_->GetLocalPagamento() == localPagamento_) localPagamento_.clear();
  bancoClass_.reset();
  bancoClass_ = CriarBancoClass(v, *this);
  tipoCobranca_ = v;
}

const std::string& TRUDaBanco::LocalPagamento() {
  if (localPagamento_.empty()) localPagamento_ = bancoClass_->LocalPagamento();
  return localPagamento_;
}

void TRUDaBanco::SetLocalPagamento(const std::string& v) { localPagamento_ = TrimRight(v); }

std::string TRUDaBanco::ConverterCodigoBarrasITF25ParaLinhaDigitavel(const std::string& codigoBarras) {
  return Digits(bancoClass_->MontarLinhaDigitavel(codigoBarras, nullptr));
}

}  // namespace boleto
