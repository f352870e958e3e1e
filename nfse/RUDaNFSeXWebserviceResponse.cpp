#include "nfse/RUDaNFSeXWebserviceResponse.h"

#include "platform/rtl/text.h"

namespace nfse {

bool TNFSeCancelamento::Cancelada() const { return DataHora.toSerial() > 0 && !rtl::Trim(Motivo).empty(); }

void TNFSeWebserviceResponse::Clear() {
  Situacao.clear();
  DescSituacao.clear();
  NumeroLote.clear();
  Sucesso = false;
  NumeroNota.clear();
  SerieNota.clear();
  Data = {};
  DataCanc = {};
  idNota.clear();
  Link.clear();
  Protocolo.clear();
  NumeroRps.clear();
  SerieRps.clear();
  CodigoVerificacao.clear();
  idEvento.clear();
  tpEvento = teCancelamento;
  nSeqEvento = 0;
  Alertas.Clear();
  Erros.Clear();
  Resumos.Clear();
  ArquivoEnvio.clear();
  ArquivoRetorno.clear();
  HtmlRetorno.clear();
  EnvelopeEnvio.clear();
  EnvelopeRetorno.clear();
}

void TNFSeWebserviceResponse::Erro(const std::string& codigo, const std::string& descricao,
                                   const std::string& correcao) {
  auto& e = Erros.New();
  e.Codigo = codigo;
  e.Descricao = descricao;
  e.Correcao = correcao;
}

void TNFSeEmiteResponse::Clear() {
  TNFSeWebserviceResponse::Clear();
  MaxRps = MinRps = 0;
  ModoEnvio = meLoteAssincrono;
  NomeArq.clear();
}
void TNFSeConsultaNFSeporRpsResponse::Clear() {
  TNFSeWebserviceResponse::Clear();
  TipoRps.clear();
  NumNotaSubstituidora.clear();
  Cancelamento = {};
}
void TNFSeConsultaNFSeResponse::Clear() {
  TNFSeWebserviceResponse::Clear();
  InfConsultaNFSe = {};
  Metodo = tmConsultarNFSe;
}
void TNFSeConsultaLinkNFSeResponse::Clear() {
  TNFSeWebserviceResponse::Clear();
  Metodo = tmConsultarLinkNFSe;
  InfConsultaLinkNFSe = {};
}
void TNFSeCancelaNFSeResponse::Clear() {
  TNFSeWebserviceResponse::Clear();
  InfCancelamento = {};
  RetCancelamento = {};
}
void TNFSeSubstituiNFSeResponse::Clear() {
  TNFSeCancelaNFSeResponse::Clear();
  TipoRps.clear();
  PedCanc.clear();
  NumNotaSubstituida.clear();
  NumNotaSubstituidora.clear();
}
void TNFSeGerarTokenResponse::Clear() {
  TNFSeWebserviceResponse::Clear();
  Token.clear();
  DataExpiracao = {};
}
void TNFSeEnviarEventoResponse::Clear() {
  TNFSeWebserviceResponse::Clear();
  Token.clear();
  DataExpiracao = {};
}
void TNFSeConsultarEventoResponse::Clear() {
  TNFSeWebserviceResponse::Clear();
  ChaveNFSe.clear();
  tpEvento = teNenhum;
  nSeqEvento = 0;
}
void TNFSeConsultarDFeResponse::Clear() {
  TNFSeWebserviceResponse::Clear();
  NSU = -1;
  ChaveNFSe.clear();
}
void TNFSeConsultarParamResponse::Clear() {
  TNFSeWebserviceResponse::Clear();
  tpParamMunic = pmConvenio;
  CodigoMunicipio = 0;
  CodigoServico.clear();
  Competencia = {};
  NumeroBeneficio.clear();
  Parametros.clear();
}
void TNFSeConsultarSeqRpsResponse::Clear() {
  TNFSeWebserviceResponse::Clear();
  CodCid.clear();
  IMPrestador.clear();
  CPFCNPJRemetente.clear();
  NroUltimoRps = 0;
}

}  // namespace nfse
