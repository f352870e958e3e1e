/*
 * Asks a state's service for the registration of a taxpayer, given by CNPJ, CPF or state
 * registration. The setters keep one document at a time; the request is then built, validated and,
 * for Mato Grosso at 4.00, wrapped; the answer is parsed into ret_, whose main values are copied
 * to the service's own fields. For that state the body element's name is swapped in
 * PrepararServico and put back in EncerrarServico, so the two must run as a pair.
 */
#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/base/fscUtil.h"
#include "fiscal/nfe/MensagemXml.h"
#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal {

void TNFeConsultaCadastro::setCNPJ(const std::string& v) {
  // One document identifies the taxpayer: setting a filled CNPJ drops the other two, while an
  // empty one clears only itself.
  if (!v.empty()) ie_.clear(), cpf_.clear();
  cnpj_ = v;
}

void TNFeConsultaCadastro::setCPF(const std::string& v) {
  if (!v.empty()) ie_.clear(), cnpj_.clear();
  cpf_ = v;
}

void TNFeConsultaCadastro::setIE(const std::string& v) {
  if (!v.empty()) cnpj_.clear(), cpf_.clear();
  ie_ = v;
}

void TNFeConsultaCadastro::Clear() {
  TNFeWebService::Clear();
  status_ = stNFeCadastro;
  layout_ = LayNfeCadastro;
  ArqEnv = "ped-cad";
  ArqResp = "cad";
  versao.clear();
  verAplic.clear();
  DhCons = {};
  cUF = conf_ ? conf_->WebServices().UFCodigo() : 0;
  ret_ = std::make_unique<TRetConsCad>();
}

// Mato Grosso's 4.00 service names its body element after the operation and wants the
// request wrapped once more.
bool TNFeConsultaCadastro::MatoGrosso400() const {
  return nfe_->Configuracoes().Geral().VersaoDF == ve400 && UpperAscii(UF) == "MT";
}

void TNFeConsultaCadastro::PrepararServico() {
  TNFeWebService::PrepararServico();
  bodyAnterior_ = BodyElement;
  if (MatoGrosso400()) BodyElement = "consultaCadastro";
}

void TNFeConsultaCadastro::EncerrarServico() {
  TNFeWebService::EncerrarServico();
  if (!bodyAnterior_.empty()) BodyElement = bodyAnterior_;
}

void TNFeConsultaCadastro::DefinirURL() {
  auto& ws = conf_->WebServices();
  if (UF.empty()) UF = ws.UF();
  // The contingency modes do not move this service.
  DefinirURLPara(nfe_->GetNomeModeloDFe(), UpperAscii(UF), ws.Ambiente);
}

void TNFeConsultaCadastro::DefinirDadosMsg() {
  TConsCad c;
  c.UF = UpperAscii(UF);
  c.IE = ie_;
  c.CNPJ = cnpj_;
  c.CPF = cpf_;
  c.Versao = "2.00";  // the message's own version, whatever the service's
  DadosMsg = c.GerarXML();
  // Validated before the wrapping below, since the extra nfeDadosMsg element is not part of the
  // consCad message.
  ValidarPedido(DadosMsg, "consCad_v2.00.xsd");
  if (MatoGrosso400()) DadosMsg = "<nfeDadosMsg>" + DadosMsg + "</nfeDadosMsg>";
}

std::string TNFeConsultaCadastro::MontarUFSoap() {
  return "<cUF>" + std::to_string(CodigoUFDaSigla(UF)) + "</cUF>";
}

bool TNFeConsultaCadastro::TratarResposta() {
  ret_->Arquivo = Resposta({"consultaCadastro2Result", "nfeResultMsg", "consultaCadastro4Result"});
  if (!ret_->LerXML()) throw ERUDaDFeException("Resposta ilegível do webservice:\r\n" + RetWS);
  versao = ret_->versao;
  verAplic = ret_->verAplic;
  cStat = ret_->cStat;
  xMotivo = ret_->xMotivo;
  DhCons = ret_->dhCons;
  cUF = ret_->cUF;
  Msg = xMotivo;
  // Only these two statuses count as success; for another one the fields above are filled all the
  // same.
  return cStat == 111 || cStat == 112;
}

std::string TNFeConsultaCadastro::TextoLog() {
  return "Versão Layout: " + ret_->versao + " \r\n" + "Versão Aplicativo: " + ret_->verAplic + " \r\n" +
         "Status Código: " + std::to_string(ret_->cStat) + " \r\n" + "Status Descrição: " + ret_->xMotivo + " \r\n" +
         "UF: " + ret_->UF + " \r\n" + "Consulta: " + DataHoraTexto(ret_->dhCons) + " \r\n";
}

}  // namespace fiscal
