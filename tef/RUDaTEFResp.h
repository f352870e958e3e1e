#pragma once
// The request a driver builds and the response model every driver fills, with the
// parser of file-exchange responses and the lists of pending responses and their totals.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "tef/RUDaTEFArquivo.h"
#include "tef/RUDaTEFComum.h"

namespace tef {

// The request being built: every property writes its line when it is set.
class TRUDaTEFDReq {
 public:
  TRUDaTEFDReq() { Clear(); }
  TRUDaTEFArquivo Conteudo;

  void Clear();
  void GravaInformacao(int identificacao, int sequencia, const std::string& valor) {
    Conteudo.GravaInformacao(identificacao, sequencia, valor);
  }

  const std::string& Header() const { return header_; }
  void SetHeader(const std::string& v);
  int ID() const { return id_; }
  void SetID(int v);
  const std::string& DocumentoVinculado() const { return documentoVinculado_; }
  void SetDocumentoVinculado(const std::string& v);  // only the digits remain
  rtl::Decimal ValorTotal() const { return valorTotal_; }
  void SetValorTotal(rtl::Decimal v);
  void SetMoeda(int v);
  void SetCMC7(const std::string& v);
  void SetTipoPessoa(char v);
  char TipoPessoa() const { return tipoPessoa_; }
  void SetDocumentoPessoa(const std::string& v);
  void SetDataCheque(const rtl::Date& v);
  void SetRede(const std::string& v);
  void SetNSU(const std::string& v);
  void SetCodigoAutorizacaoTransacao(const std::string& v);
  void SetDataHoraTransacaoComprovante(const rtl::DateTime& v);
  void SetFinalizacao(const std::string& v);
  void SetBanco(const std::string& v) { Conteudo.GravaInformacao(33, 0, v); }
  void SetAgencia(const std::string& v) { Conteudo.GravaInformacao(34, 0, v); }
  void SetAgenciaDC(const std::string& v) { Conteudo.GravaInformacao(35, 0, v); }
  void SetConta(const std::string& v) { Conteudo.GravaInformacao(36, 0, v); }
  void SetContaDC(const std::string& v) { Conteudo.GravaInformacao(37, 0, v); }
  void SetCheque(const std::string& v) { Conteudo.GravaInformacao(38, 0, v); }
  void SetChequeDC(const std::string& v) { Conteudo.GravaInformacao(39, 0, v); }

 private:
  std::string header_, documentoVinculado_;
  int id_ = 0;
  rtl::Decimal valorTotal_;
  char tipoPessoa_ = 'F';
};

enum class TRUDaTEFRespParceladoPor { parcNenhum, parcADM, parcLoja };
enum class TRUDaTEFRespTipoOperacao { opOutras, opAvista, opParcelado, opPreDatado };

struct TRUDaTEFRespParcela {
  rtl::Date Vencimento;
  rtl::Decimal Valor;
  std::string NSUParcela;
};

struct TRUDaTEFRespCB {
  rtl::Decimal Acrescimo, Desconto, ValorOriginal, ValorPago;
  rtl::Date DataPagamento, DataVencimento;
  std::string Documento, NSUCancelamento, NSUTransacaoCB;
  int TipoDocumento = 0;
};

struct TRUDaTEFRespListaCB {
  std::vector<TRUDaTEFRespCB> Itens;
  rtl::Decimal TotalTitulos, TotalTitulosNaoPago;
  void Clear() { *this = TRUDaTEFRespListaCB(); }
};

struct TRUDaTEFRespNFCeSAT {
  std::string CodCredenciadora, Autorizacao, Bandeira, CNPJCredenciadora, DonoCartao, DataExpiracao,
      UltimosQuatroDigitos;
  void Clear() { *this = TRUDaTEFRespNFCeSAT(); }
};

// The common response model.
class TRUDaTEFResp {
 public:
  TRUDaTEFResp() = default;
  virtual ~TRUDaTEFResp() = default;
  TRUDaTEFResp(const TRUDaTEFResp&) = delete;
  TRUDaTEFResp& operator=(const TRUDaTEFResp&) = delete;

  TRUDaTEFArquivo Conteudo;
  std::string Header;
  int ID = 0;
  std::string DocumentoVinculado;
  rtl::Decimal ValorTotal;
  int Moeda = 0;
  std::string CMC7;
  char TipoPessoa = ' ';
  std::string DocumentoPessoa;
  rtl::Date DataCheque;
  std::string StatusTransacao, Rede, BIN;
  int TipoTransacao = 0;
  std::string NSU, CodigoAutorizacaoTransacao;
  std::int64_t NumeroLoteTransacao = 0;
  rtl::DateTime DataHoraTransacaoHost, DataHoraTransacaoLocal;
  int TipoParcelamento = 0;
  int QtdParcelas = 0;
  std::vector<TRUDaTEFRespParcela> Parcelas;
  rtl::DateTime DataHoraTransacaoComprovante;
  rtl::Date DataPreDatado;
  std::string NSUTransacaoCancelada;
  rtl::DateTime DataHoraTransacaoCancelada;
  std::string Finalizacao;
  int QtdLinhasComprovante = 0;
  std::vector<std::string> ImagemComprovante1aVia, ImagemComprovante2aVia;
  std::string TextoEspecialOperador, TextoEspecialCliente, Autenticacao;
  std::string Banco, Agencia, AgenciaDC, Conta, ContaDC, Cheque, ChequeDC;
  std::string NomeAdministradora, Instituicao, CodigoBandeiraPadrao;
  TRUDaTEFRespNFCeSAT NFCeSAT;
  std::string Trailer;
  bool CNFEnviado = false;
  int IdPagamento = 0, IdRespostaFiscal = 0;
  std::string SerialPOS, Estabelecimento;
  bool Debito = false, Credito = false;
  TRUDaTEFRespTipoOperacao TipoOperacao = TRUDaTEFRespTipoOperacao::opOutras;
  TRUDaTEFRespParceladoPor ParceladoPor = TRUDaTEFRespParceladoPor::parcNenhum;
  bool Confirmar = false, Sucesso = false;
  rtl::Decimal ValorOriginal, Saque, Desconto, TaxaServico, ValorRecargaCelular, ValorEntradaCDC;
  std::string CodigoOperadoraCelular, NomeOperadoraCelular, NumeroRecargaCelular, ModalidadePagto,
      ModalidadePagtoDescrita, ModalidadePagtoExtenso, CodigoRedeAutorizada, QRCode, IdCarteiraDigital,
      NomeCarteiraDigital, CodigoPSP, NSU_TEF;
  rtl::Date DataVencimento, DataEntradaCDC;
  bool Voucher = false, Digitado = false;
  TRUDaTEFRespListaCB CorrespBancarios;
  std::string ArqRespPendente;
  bool ViaClienteReduzida = false;

  const std::string& ArqBackup() const { return arqBackup_; }
  void SetArqBackup(const std::string& v);

  virtual bool TransacaoAprovada() const { return Sucesso; }
  // An approval never carries a negative amount (total, instalments, cash-back,
  // discount, original value): false for an approved answer that does.
  bool ValoresDeAprovacaoValidos() const;
  virtual void Assign(const TRUDaTEFResp& origem);
  virtual void ConteudoToProperty() {}
  virtual void ProcessarTipoInterno(const TRUDaTEFLinha& linha);
  virtual void Clear();

  void LeArquivo(const std::string& nomeArquivo);
  std::string LeInformacao(int identificacao, int sequencia) const {
    return Conteudo.LeInformacao(identificacao, sequencia);
  }

  // The date the readers of dates take their century or year from.
  static rtl::Date Hoje();

  // A count an answer gives (receipt lines, instalments), bounded by what the answer
  // holds and by the three digits of a field's sequence: never below 0, never more than
  // the answer's lines or 999, so a count of 99999999 cannot make the readers loop.
  int ContagemLimitada(int contagem) const;

 private:
  std::string arqBackup_;
};

// The drivers' response: which manager answered and how the payment stands on the receipt.
class TRUDaTEFDResp : public TRUDaTEFResp {
 public:
  TRUDaTEFDTipo TipoGP = TRUDaTEFDTipo::gpNenhum;

  int OrdemPagamento() const { return ordemPagamento_; }
  void SetOrdemPagamento(int v);  // writes 899-003
  const std::string& IndiceFPG_ECF() const { return indiceFPG_ECF_; }
  void SetIndiceFPG_ECF(const std::string& v);  // writes 899-002
  void SetCNFEnviado(bool v);                   // writes 899-001 "S"/"N"

  void Assign(const TRUDaTEFResp& origem) override;
  void ProcessarTipoInterno(const TRUDaTEFLinha& linha) override;
  void Clear() override;

 private:
  int ordemPagamento_ = 0;
  std::string indiceFPG_ECF_;
};

// Parser of the file-exchange managers' responses and status files.
class TRUDaTEFDRespTXT : public TRUDaTEFDResp {
 public:
  bool TrailerOk() const { return !Trailer.empty(); }
  bool TransacaoAprovada() const override;
  void ConteudoToProperty() override;
};

// Owning list of the approved responses waiting for their receipt, with the totals.
class TRUDaTEFDRespostasPendentes {
 public:
  rtl::Decimal SaldoAPagar;

  int Count() const { return static_cast<int>(itens_.size()); }
  bool empty() const { return itens_.empty(); }
  TRUDaTEFDResp& operator[](int i) { return *itens_.at(static_cast<std::size_t>(i)); }
  const TRUDaTEFDResp& operator[](int i) const { return *itens_.at(static_cast<std::size_t>(i)); }
  void Add(std::unique_ptr<TRUDaTEFDResp> r) { itens_.push_back(std::move(r)); }
  void Clear() { itens_.clear(); }

  // Sum of ValorTotal minus Saque, rounded.
  rtl::Decimal TotalPago() const;
  // Sum of Desconto, rounded and negated.
  rtl::Decimal TotalDesconto() const;
  // SaldoAPagar minus what the payments not yet registered on the receipt cover.
  rtl::Decimal SaldoRestante() const;

 private:
  std::vector<std::unique_ptr<TRUDaTEFDResp>> itens_;
};

struct TRUDaTEFDGrupoRespostasPendentes {
  std::string IndiceFPG_ECF;
  int OrdemPagamento = 0;
  rtl::Decimal Total;
};
using TRUDaTEFDArrayGrupoRespostasPendentes = std::vector<TRUDaTEFDGrupoRespostasPendentes>;

// A name=value list whose names are numeric codes.
class TRUDaTEFParametros {
 public:
  std::vector<std::string> Linhas;
  std::string ValueInfo(std::uint16_t codigo) const;
  void SetValueInfo(std::uint16_t codigo, const std::string& valor);
};

}  // namespace tef
