#pragma once
// The bank object of the slip component: keeps the collection type and owns the bank
// layout class that the type selects. Callers reach the layout's operations through
// BancoClass().
#include <memory>
#include <string>

#include "boleto/RUDaBancoClass.h"
#include "boleto/RUDaBoletoTipos.h"

namespace boleto {

class TRUDaBoleto;

class TRUDaBanco {
 public:
  explicit TRUDaBanco(TRUDaBoleto& owner);
  ~TRUDaBanco();

  TRUDaBoleto& RUDaBoleto() const { return owner_; }
  TRUDaBancoClass& BancoClass() const { return *bancoClass_; }

  TRUDaTipoCobranca TipoCobranca() const { return tipoCobranca_; }
  // Replaces the layout class; a place of payment still at the old bank's default is
  // cleared so that it reads the new bank's default.
  void SetTipoCobranca(TRUDaTipoCobranca v);

  int Numero() const { return bancoClass_->Numero; }
  int Digito() const { return bancoClass_->Digito; }
  const std::string& Nome() const { return bancoClass_->Nome; }
  int NumeroCorrespondente() const { return bancoClass_->NumeroCorrespondente; }

  // Stored place-of-payment text; empty reads the layout's default (asked of the layout
  // once and kept). Every title created shares the text of that moment instead of a copy
  // of its own (LocalPagamentoCompartilhado).
  const std::string& LocalPagamento() { return *LocalPagamentoCompartilhado(); }
  const std::shared_ptr<const std::string>& LocalPagamentoCompartilhado();
  void SetLocalPagamento(const std::string& v);
  std::string CIP;

  // The 47 digits of the digitable line of a 44-digit barcode.
  std::string ConverterCodigoBarrasITF25ParaLinhaDigitavel(const std::string& codigoBarras);

 private:
  TRUDaBoleto& owner_;
  TRUDaTipoCobranca tipoCobranca_ = TRUDaTipoCobranca::cobNenhum;
  std::unique_ptr<TRUDaBancoClass> bancoClass_;
  std::shared_ptr<const std::string> localPagamento_;  // null: the layout's default
};

// Creates the layout class of a collection type (the base class for a type whose bank
// layout is not part of the system).
std::unique_ptr<TRUDaBancoClass> CriarBancoClass(TRUDaTipoCobranca tipo, TRUDaBanco& owner);

}  // namespace boleto
