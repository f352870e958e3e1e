#pragma once
// The card-payment dialogue's own operation (not the sale record): its sequential
// number, start, status, the values that make up the amount due and the payments taken
// so far, kept in the file Venda.ini after every status change so that the next
// operation carries the numbering on.
//
//   TVenda v(os::workFolder() / "Venda.ini");
//   v.Ler();
//   const int n = v.NumOperacao;
//   v.Clear();
//   v.NumOperacao = n + 1;
//
// Amounts are rtl::Decimal (surcharge, discount and cash-back too); the file writes
// numbers with a "." and date-times as "YYYY-MM-DD HH:MM:SS", whatever the locale.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace vendas {

enum class TStatusVenda {
  stsLivre,
  stsIniciada,
  stsEmPagamento,
  stsCancelada,
  stsAguardandoTEF,
  stsOperacaoTEF,
  stsFinalizada
};
const char* NomeStatusVenda(TStatusVenda s);

struct TipoPagamentoTEF {
  const char* codigo;
  const char* descricao;
};
// "01" Dinheiro ... "99" Outros, in the order the console lists them.
const std::vector<TipoPagamentoTEF>& TiposPagamento();
// The description of the code, compared exactly; empty when none matches.
std::string DescricaoTipoPagamento(const std::string& codigo);

class TPagamento {
 public:
  TPagamento() { Clear(); }
  void Clear();

  std::string TipoPagamento;
  rtl::Decimal ValorPago;
  rtl::DateTime Hora;
  std::string NSU, Rede, RedeCNPJ;
  rtl::Decimal Acrescimo, Desconto, Saque;
  bool Confirmada = false;
  bool Cancelada = false;
};

class TListaPagamentos {
 public:
  std::function<rtl::DateTime()> Relogio = [] { return rtl::DateTime::now(); };

  TPagamento& New();
  int Add(std::unique_ptr<TPagamento> p);
  void Insert(int indice, std::unique_ptr<TPagamento> p);
  int Count() const { return static_cast<int>(itens_.size()); }
  TPagamento& operator[](int i) { return *itens_.at(static_cast<std::size_t>(i)); }
  const TPagamento& operator[](int i) const { return *itens_.at(static_cast<std::size_t>(i)); }
  void Delete(int i);
  void Clear() { itens_.clear(); }

  // The sum of the payments not cancelled, rounded to cents half to even.
  rtl::Decimal TotalPago() const;
  // The first payment (cancelled ones included) of that network, NSU and value.
  TPagamento* AcharPagamento(const std::string& rede, const std::string& nsu, rtl::Decimal valor);
  bool ConfirmarPagamento(const std::string& rede, const std::string& nsu, rtl::Decimal valor);
  bool CancelarPagamento(const std::string& rede, const std::string& nsu, rtl::Decimal valor);

 private:
  std::vector<std::unique_ptr<TPagamento>> itens_;
};

class TVenda {
 public:
  explicit TVenda(std::filesystem::path arqVenda);
  void Clear();
  // Replace the file with the whole object; throws std::runtime_error when it cannot be
  // written.
  void Gravar() const;
  // Clear, then read the file; a missing or empty file reads as a fresh operation.
  void Ler();

  const std::filesystem::path& ArqVenda() const { return arq_; }
  int NumOperacao = 0;
  rtl::DateTime DHInicio;
  TStatusVenda Status = TStatusVenda::stsLivre;
  rtl::Decimal ValorInicial, TotalDesconto, TotalAcrescimo;
  TListaPagamentos& Pagamentos() { return pagamentos_; }
  const TListaPagamentos& Pagamentos() const { return pagamentos_; }

  rtl::Decimal TotalVenda() const { return ValorInicial - TotalDesconto + TotalAcrescimo; }
  rtl::Decimal TotalPago() const { return pagamentos_.TotalPago(); }
  // Negative while the operation is underpaid.
  rtl::Decimal Troco() const { return TotalPago() - TotalVenda(); }

 private:
  std::filesystem::path arq_;
  TListaPagamentos pagamentos_;
};

}  // namespace vendas
