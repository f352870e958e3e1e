#pragma once
// The card-payment messages of the MF-e payment validator: the four requests, written as
// one Integrador command each, and the four answers read from the Integrador's answer.
// Amounts are rtl::Decimal.
#include <string>

#include "platform/rtl/decimal.h"

namespace fiscal::sat {

// The head of an Integrador answer: its number and the Integrador's own code and value.
struct TIntegradorResposta {
  int Identificador = 0;
  std::string Codigo;
  std::string Valor;
  void Clear() { *this = {}; }
  void LerResposta(const std::string& xml);
};

class TEnviarPagamento {
 public:
  int Identificador = 0;
  std::string ChaveAcessoValidador;
  // The validator's test-environment key (an installation setting): a payment sent with
  // it writes ValorTotalVenda the way the test environment reads it.
  std::string ChaveAcessoValidadorTeste;
  std::string ChaveRequisicao, Estabelecimento, SerialPOS, CNPJ;
  rtl::Decimal IcmsBase, ValorTotalVenda;
  bool HabilitarMultiplosPagamentos = false;
  bool HabilitarControleAntiFraude = false;
  std::string CodigoMoeda;
  bool EmitirCupomNFCE = false;
  std::string OrigemPagamento;

  // Keeps the flags, CodigoMoeda, OrigemPagamento and the test key.
  void Clear();
  std::string AsXMLString() const;
  // Reads a flat payment request (identificador, keys, establishment, CNPJ, serial, amounts).
  void SetXMLString(const std::string& xml);
};

struct TStatusPagamento {
  int Identificador = 0;
  std::string ChaveAcessoValidador, CodigoAutorizacao, Bin, DonoCartao, DataExpiracao, InstituicaoFinanceira;
  int Parcelas = 0;
  std::string CodigoPagamento;
  rtl::Decimal ValorPagamento;
  int IDFila = 0;
  std::string Tipo;
  int UltimosQuatroDigitos = 0;
  void Clear() { *this = {}; }
  std::string AsXMLString() const;
};

struct TVerificarStatusValidador {
  int Identificador = 0;
  std::string ChaveAcessoValidador;
  int IDFila = 0;
  std::string CNPJ;
  void Clear() { *this = {}; }
  std::string AsXMLString() const;
};

struct TRespostaFiscal {
  int Identificador = 0;
  std::string ChaveAcessoValidador;
  int IDFila = 0;
  std::string ChaveAcesso, Nsu, NumerodeAprovacao, Bandeira, Adquirente, CNPJ, ImpressaoFiscal, NumeroDocumento;
  void Clear() { *this = {}; }
  std::string AsXMLString() const;
};

struct TRespostaPagamento {
  TIntegradorResposta IntegradorResposta;
  int IDPagamento = 0;
  std::string Mensagem, StatusPagamento, XML, Retorno;
  void setXML(const std::string& xml);
};

struct TRespostaStatusPagamento {
  TIntegradorResposta IntegradorResposta;
  std::string Retorno, XML;
  void setXML(const std::string& xml);
};

struct TRespostaVerificarStatusValidador {
  TIntegradorResposta IntegradorResposta;
  std::string CodigoAutorizacao, Bin, DonoCartao, DataExpiracao, InstituicaoFinanceira;
  int Parcelas = 0, UltimosQuatroDigitos = 0;
  std::string CodigoPagamento;
  rtl::Decimal ValorPagamento;
  int IDFila = 0;
  std::string Tipo, XML, Retorno;
  void setXML(const std::string& xml);
};

struct TRetornoRespostaFiscal {
  TIntegradorResposta IntegradorResposta;
  std::string IdRespostaFiscal, XML;
  void setXML(const std::string& xml);
};

}  // namespace fiscal::sat
