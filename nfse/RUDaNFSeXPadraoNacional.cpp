#include "nfse/RUDaNFSeXPadraoNacional.h"

#include "nfse/RUDaNFSeXTexto.h"

#include <libxml/tree.h>
#include <zlib.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/codes/TabelaCodigos.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace nfse {

using fiscal::tcDat;
using fiscal::tcDe2;
using fiscal::tcStr;

namespace {


std::string Zeros(const std::string& s, std::size_t n) {
  std::string t = s.size() > n ? s.substr(s.size() - n) : s;
  t.insert(0, n - t.size(), '0');
  return t;
}

std::string SemQuebras(std::string s) {
  std::erase(s, '\r');
  std::erase(s, '\n');
  return s;
}

}  // namespace

std::string CompactarGZip(const std::string& dados) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw fiscal::ERUDaDFeException("Falha ao compactar");
  std::string saida(deflateBound(&z, dados.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
  z.avail_in = static_cast<uInt>(dados.size());
  z.next_out = reinterpret_cast<Bytef*>(saida.data());
  z.avail_out = static_cast<uInt>(saida.size());
  const int r = deflate(&z, Z_FINISH);
  saida.resize(z.total_out);
  deflateEnd(&z);
  if (r != Z_STREAM_END) throw fiscal::ERUDaDFeException("Falha ao compactar");
  return saida;
}

std::string DescompactarGZip(const std::string& dados) {
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) throw fiscal::ERUDaDFeException("Falha ao descompactar");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
  z.avail_in = static_cast<uInt>(dados.size());
  std::string saida;
  char buf[16384];
  int r = Z_OK;
  while (r == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    r = inflate(&z, Z_NO_FLUSH);
    saida.append(buf, sizeof buf - z.avail_out);
    if (r == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  if (r != Z_STREAM_END) throw fiscal::ERUDaDFeException("Dados compactados inválidos");
  return saida;
}

// ---- writer --------------------------------------------------------------------------------

std::string TNFSeW_PadraoNacional::IdDPS() const {
  const std::string doc = Digitos(NFSe->Prestador.IdentificacaoPrestador.CpfCnpj);
  return "DPS" + Zeros(std::to_string(CodMunEmit), 7) + (doc.size() == 14 ? "2" : "1") + Zeros(doc, 14) +
         Zeros(Digitos(NFSe->IdentificacaoRps.Serie), 5) + Zeros(Digitos(NFSe->IdentificacaoRps.Numero), 15);
}

bool TNFSeW_PadraoNacional::GerarXml() {
  Configuracao();
  Gerador.ListaDeAlertas.clear();
  Gerador.ArquivoFormatoXML.clear();
  auto& n = *NFSe;
  n.InfID.ID = IdDPS();
  Gerador.wGrupo("DPS xmlns=\"http://www.sped.fazenda.gov.br/nfse\" versao=\"1.00\"");
  Gerador.wGrupo("infDPS Id=\"" + n.InfID.ID + "\"");
  Gerador.wCampo(tcStr, "#1", "tpAmb", 1, 1, 1, Ambiente == taProducao ? "1" : "2");
  // Local time with the offset of the provider's state at that moment.
  const std::string fuso = FusoDaUF(provider_.Owner(), n.Prestador.Endereco.UF, n.DataEmissao);
  Gerador.wCampo(tcStr, "#2", "dhEmi", 25, 25, 1, fiscal::DataHoraComFuso(fuso, n.DataEmissao), "Data de emissão");
  Gerador.wCampo(tcStr, "#3", "verAplic", 1, 20, 1, n.verAplic.empty() ? std::string("Vorlen") : n.verAplic);
  Gerador.wCampo(tcStr, "#4", "serie", 1, 5, 1, Digitos(n.IdentificacaoRps.Serie));
  Gerador.wCampo(tcStr, "#5", "nDPS", 1, 15, 1, Digitos(n.IdentificacaoRps.Numero));
  Gerador.wCampo(tcDat, "#6", "dCompet", 10, 10, 1, n.Competencia);
  Gerador.wCampo(tcStr, "#7", "tpEmit", 1, 1, 1, tpEmitToStr(n.tpEmit));
  Gerador.wCampo(tcStr, "#8", "cLocEmi", 7, 7, 1, std::to_string(CodMunEmit));
  Gerador.wGrupo("prest");
  const std::string doc = Digitos(n.Prestador.IdentificacaoPrestador.CpfCnpj);
  Gerador.wCampo(tcStr, "#9", doc.size() == 14 ? "CNPJ" : "CPF", doc.size(), doc.size(), 1, doc);
  Gerador.wGrupo("regTrib");
  Gerador.wCampo(tcStr, "#10", "opSimpNac", 1, 1, 1, OptanteSNToCodigo(n.OptanteSN));
  if (n.OptanteSN == osnOptanteMEEPP)
    Gerador.wCampo(tcStr, "#11", "regApTribSN", 1, 1, 1, RegimeApuracaoSNToStr(n.RegimeApuracaoSN));
  Gerador.wCampo(tcStr, "#12", "regEspTrib", 1, 1, 1, provider_.RegimeEspecialTributacaoToStr(n.RegimeEspecialTributacao));
  Gerador.wGrupo("/regTrib");
  Gerador.wGrupo("/prest");
  const auto& t = n.Tomador;
  if (!t.IdentificacaoTomador.CpfCnpj.empty()) {
    Gerador.wGrupo("toma");
    const std::string dt = Digitos(t.IdentificacaoTomador.CpfCnpj);
    Gerador.wCampo(tcStr, "#13", dt.size() == 14 ? "CNPJ" : "CPF", dt.size(), dt.size(), 1, dt);
    Gerador.wCampo(tcStr, "#14", "xNome", 1, 300, 1, t.RazaoSocial);
    Gerador.wGrupo("/toma");
  }
  Gerador.wGrupo("serv");
  Gerador.wGrupo("locPrest");
  Gerador.wCampo(tcStr, "#15", "cLocPrestacao", 7, 7, 1, Digitos(n.Servico.CodigoMunicipio));
  Gerador.wGrupo("/locPrest");
  Gerador.wGrupo("cServ");
  Gerador.wCampo(tcStr, "#16", "cTribNac", 6, 6, 1, Zeros(Digitos(n.Servico.ItemListaServico), 4) + "01");
  Gerador.wCampo(tcStr, "#17", "xDescServ", 1, 2000, 1, n.Servico.Discriminacao);
  Gerador.wGrupo("/cServ");
  Gerador.wGrupo("/serv");
  Gerador.wGrupo("valores");
  Gerador.wGrupo("vServPrest");
  wValor(tcDe2, "#18", "vServ", 1, 15, 1, n.Servico.Valores.ValorServicos);
  Gerador.wGrupo("/vServPrest");
  Gerador.wGrupo("trib");
  Gerador.wGrupo("tribMun");
  Gerador.wCampo(tcStr, "#19", "tribISSQN", 1, 1, 1, tribISSQNToStr(n.Servico.Valores.tribMun.tribISSQN));
  Gerador.wCampo(tcStr, "#20", "tpRetISSQN", 1, 1, 1, tpRetISSQNToStr(n.Servico.Valores.tribMun.tpRetISSQN));
  Gerador.wGrupo("/tribMun");
  Gerador.wGrupo("totTrib");
  Gerador.wCampo(tcStr, "#21", "indTotTrib", 1, 1, 1, indTotTribToStr(n.Servico.Valores.totTrib.indTotTrib));
  Gerador.wGrupo("/totTrib");
  Gerador.wGrupo("/trib");
  Gerador.wGrupo("/valores");
  Gerador.wGrupo("/infDPS");
  Gerador.wGrupo("/DPS");
  return true;
}

// ---- reader --------------------------------------------------------------------------------

bool TNFSeR_PadraoNacional::LerXml() {
  Configuracao();
  *NFSe = TNFSe();
  fiscal::TDocumentoXml doc(Arquivo);
  const auto* raiz = doc.Raiz();
  tpXML = fiscal::NomeLocal(raiz) == "NFSe" ? txmlNFSe : txmlRPS;
  bool ok = false;
  if (tpXML == txmlNFSe) {
    const auto* inf = xml::Filho(raiz, "infNFSe");
    if (!inf) throw fiscal::ERUDaDFeException("Arquivo xml não possui a tag infNFSe.");
    std::string id;
    fiscal::AtributoDe(inf, "Id", id);
    std::string digitos;
    for (char c : id)
      if (c >= '0' && c <= '9') digitos += c;
    NFSe->infNFSe.ID = digitos;
    NFSe->ChaveAcesso = digitos;
    NFSe->infNFSe.nNFSe = xml::Texto(inf, "nNFSe");
    NFSe->Numero = NFSe->infNFSe.nNFSe;
    NFSe->infNFSe.xLocEmi = xml::Texto(inf, "xLocEmi");
    NFSe->infNFSe.cStat = xml::Inteiro(inf, "cStat");
    NFSe->infNFSe.dhProc = xml::DataHora(inf, "dhProc");
    NFSe->infNFSe.ambGer = StrToambGer(ok, xml::Texto(inf, "ambGer"));
    if (const auto* v = xml::Filho(inf, "valores")) {
      NFSe->infNFSe.valores.ValorLiquidoNfse = xml::Valor(v, "vLiq");
      NFSe->ValoresNfse.ValorLiquidoNfse = NFSe->infNFSe.valores.ValorLiquidoNfse;
    }
  }
  if (const auto* inf = xml::Achar(raiz, "infDPS")) {
    NFSe->IdentificacaoRps.Serie = xml::Texto(inf, "serie");
    NFSe->IdentificacaoRps.Numero = xml::Texto(inf, "nDPS");
    NFSe->Competencia = xml::DataHora(inf, "dCompet");
    if (const auto* p = xml::Filho(inf, "prest")) {
      const std::string cnpj = xml::Texto(p, "CNPJ");
      NFSe->Prestador.IdentificacaoPrestador.CpfCnpj = cnpj.empty() ? xml::Texto(p, "CPF") : cnpj;
    }
    if (const auto* t = xml::Filho(inf, "toma")) {
      const std::string cnpj = xml::Texto(t, "CNPJ");
      NFSe->Tomador.IdentificacaoTomador.CpfCnpj = cnpj.empty() ? xml::Texto(t, "CPF") : cnpj;
      NFSe->Tomador.RazaoSocial = xml::Texto(t, "xNome");
    }
    NFSe->Servico.Valores.ValorServicos = xml::Valor(xml::Achar(inf, "vServPrest"), "vServ");
    NFSe->Servico.Discriminacao = xml::Texto(xml::Achar(inf, "cServ"), "xDescServ");
  }
  return true;
}

// ---- transport -----------------------------------------------------------------------------

std::string TRUDaNFSeXWebservicePadraoNacional::GerarNFSe(const std::string&, const std::string& msg) {
  msgOrig_ = msg;
  return Executar("", msg, {}, {});
}

std::string TRUDaNFSeXWebservicePadraoNacional::ConsultarNFSePorRps(const std::string&, const std::string& msg) {
  msgOrig_ = msg;
  return Executar("", "", {}, {});
}

// The queries are GET requests whose path is the whole message; the event goes as a body.
std::string TRUDaNFSeXWebservicePadraoNacional::ConsultarNFSePorChave(const std::string&, const std::string& msg) {
  msgOrig_ = msg;
  return Executar("", "", {}, {});
}
std::string TRUDaNFSeXWebservicePadraoNacional::EnviarEvento(const std::string&, const std::string& msg) {
  msgOrig_ = msg;
  return Executar("", msg, {}, {});
}
std::string TRUDaNFSeXWebservicePadraoNacional::ConsultarEvento(const std::string&, const std::string& msg) {
  msgOrig_ = msg;
  return Executar("", "", {}, {});
}
std::string TRUDaNFSeXWebservicePadraoNacional::ConsultarDFe(const std::string&, const std::string& msg) {
  msgOrig_ = msg;
  return Executar("", "", {}, {});
}
std::string TRUDaNFSeXWebservicePadraoNacional::ConsultarParam(const std::string&, const std::string& msg) {
  msgOrig_ = msg;
  return Executar("", "", {}, {});
}

// ---- provider --------------------------------------------------------------------------------

namespace {
const fiscal::EntradaTabela kRegimeNacional[] = {
    {"0", retNenhum},           {"1", retCooperativa},       {"2", retEstimativa},
    {"3", retMicroempresaMunicipal}, {"4", retNotarioRegistrador}, {"5", retISSQNAutonomos},
    {"6", retSociedadeProfissionais}};
}  // namespace

std::string TRUDaNFSeProviderPadraoNacional::RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao v) {
  return fiscal::tabela::toStr(v, kRegimeNacional);
}
TnfseRegimeEspecialTributacao TRUDaNFSeProviderPadraoNacional::StrToRegimeEspecialTributacao(bool& ok, const std::string& s) {
  return fiscal::tabela::strTo<TnfseRegimeEspecialTributacao>(ok, s, kRegimeNacional);
}

bool RegistrarProviderPadraoNacional() {
  return RegistrarProvider<TRUDaNFSeProviderPadraoNacional>(proPadraoNacional, {ve100});
}

void TRUDaNFSeProviderPadraoNacional::Configuracao() {
  TRUDaNFSeProviderProprio::Configuracao();
  ConfigGeral().ModoEnvio = meUnitario;
  ConfigGeral().ConsultaLote = false;
  ConfigGeral().FormatoArqEnvio = ConfigGeral().FormatoArqRetorno = ConfigGeral().FormatoArqEnvioSoap =
      ConfigGeral().FormatoArqRetornoSoap = tfaJson;
  auto& s = ConfigGeral().ServicosDisponibilizados;
  s.EnviarUnitario = s.ConsultarNfseChave = s.ConsultarRps = s.EnviarEvento = s.ConsultarEvento = s.ConsultarDFe =
      s.ConsultarParam = true;
  ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "1.00";
  ConfigWebServices().AtribVerLote = "versao";
  SetXmlNameSpace("http://www.sped.fazenda.gov.br/nfse");
  ConfigMsgDados().XmlRps.InfElemento = "infDPS";
  ConfigMsgDados().XmlRps.DocElemento = "DPS";
  ConfigMsgDados().EnviarEvento.InfElemento = "infPedReg";
  ConfigMsgDados().EnviarEvento.DocElemento = "pedRegEvento";
  ConfigAssinar().RpsGerarNFSe = true;
  ConfigAssinar().EnviarEvento = true;
  SetSchema("***");
  ConfigSchemas().GerarNFSe = ConfigSchemas().ConsultarNFSe = ConfigSchemas().ConsultarNFSeRps =
      ConfigSchemas().ConsultarEvento = "DPS_v1.00.xsd";
  ConfigSchemas().EnviarEvento = "pedRegEvento_v1.00.xsd";
}

std::unique_ptr<TNFSeWClass> TRUDaNFSeProviderPadraoNacional::CriarGeradorXml(TNFSe&) {
  return std::make_unique<TNFSeW_PadraoNacional>(*this);
}

std::unique_ptr<TNFSeRClass> TRUDaNFSeProviderPadraoNacional::CriarLeitorXml(TNFSe&) {
  return std::make_unique<TNFSeR_PadraoNacional>(*this);
}

std::unique_ptr<TRUDaNFSeXWebservice> TRUDaNFSeProviderPadraoNacional::CriarServiceClient(TMetodo metodo) {
  const std::string url = GetWebServiceURL(metodo);
  if (url.empty())
    throw ERUDaNFSeException(ConfigGeral().Ambiente == taHomologacao
                                 ? "Não informado a URL de Homologação, favor entrar em contato com a Prefeitura ou Provedor."
                                 : "Não informado a URL de Produção, favor entrar em contato com a Prefeitura ou Provedor.");
  return std::make_unique<TRUDaNFSeXWebservicePadraoNacional>(Owner(), metodo, url + path_, method_, "application/json");
}

void TRUDaNFSeProviderPadraoNacional::ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) {
  if (metodo != tmGerar && metodo != tmEnviarEvento) return;
  TRUDaNFSeXProvider::ValidarSchema(r, metodo);
  if (r.Erros.Count() > 0) return;
  const std::string xml = SemQuebras(r.ArquivoEnvio);
  nlohmann::json j;
  j[metodo == tmGerar ? "dpsXmlGZipB64" : "pedidoRegistroEventoXmlGZipB64"] = fiscal::Base64Encode(CompactarGZip(xml));
  r.ArquivoEnvio = j.dump();
  path_ = metodo == tmGerar ? "/nfse" : "/nfse/" + chave_ + "/eventos";
  method_ = "POST";
}

void TRUDaNFSeProviderPadraoNacional::PrepararEmitir(TNFSeEmiteResponse& r) {
  auto& notas = Owner().NotasFiscais();
  const int n = static_cast<int>(notas.Count());
  if (n == 0) return Erro(r, "X002", "Nenhum RPS adicionado ao componente.");
  if (n > r.MaxRps)
    return Erro(r, "X003", "Conjunto de DPS transmitidos (máximo de " + std::to_string(r.MaxRps) +
                               " DPS) excedido. Quantidade atual: " + std::to_string(n));
  auto& nota = notas.Items(0);
  // A series of 1 to 5 digits, not all zero (the published schema's pattern cannot say the
  // second part).
  const std::string serie = Digitos(nota.NFSe.IdentificacaoRps.Serie);
  if (serie.empty() || serie.size() > 5 || serie.find_first_not_of('0') == std::string::npos)
    return Erro(r, "X201", "Série da DPS inválida: \"" + nota.NFSe.IdentificacaoRps.Serie +
                               "\" (de 1 a 5 algarismos, não todos zero).");
  nota.GerarXML();
  std::string xml = SemQuebras(nota.XmlRps);
  try {
    xml = Owner().SSL().Assinar(xml, "DPS", "infDPS", "", "", "", ConfigAssinar().IncluirURI ? ConfigGeral().Identificador : "ID");
  } catch (const std::exception& e) {
    return Erro(r, "X801", std::string("Erro ao Assinar: ") + e.what());
  }
  nota.XmlRps = xml;
  SalvarXmlRps(nota);
  r.ArquivoEnvio = xml;
  path_ = "/nfse";
  method_ = "POST";
}

bool TRUDaNFSeProviderPadraoNacional::LerMensagens(TNFSeWebserviceResponse& r, const std::string& texto) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(texto);
  } catch (const std::exception&) {
    Erro(r, "X209", "WebService retornou um JSON inválido.");
    return false;
  }
  auto lista = [&](const char* chave, TNFSeEventoCollection& destino) {
    if (!j.contains(chave)) return;
    const auto& l = j[chave];
    auto ler = [&](const nlohmann::json& m) {
      auto& item = destino.New();
      item.Codigo = m.value("Codigo", m.value("codigo", std::string()));
      item.Descricao = m.value("Descricao", m.value("descricao", std::string()));
      item.Correcao = m.value("Complemento", m.value("complemento", std::string()));
    };
    if (l.is_array())
      for (const auto& m : l) ler(m);
    else if (l.is_object())
      ler(l);
  };
  for (const char* k : {"Erros", "erros", "erro"}) lista(k, r.Erros);
  for (const char* k : {"Alertas", "alertas"}) lista(k, r.Alertas);
  return true;
}

void TRUDaNFSeProviderPadraoNacional::TratarRetornoEmitir(TNFSeEmiteResponse& r) {
  try {
    if (!IniciarRetorno(r)) return;
    const auto j = nlohmann::json::parse(r.ArquivoRetorno);
    r.idNota = j.value("idDPS", std::string());
    if (r.idNota.empty()) r.idNota = j.value("idDps", std::string());
    r.Link = j.value("chaveAcesso", std::string());
    const std::string codigo = j.value("nfseXmlGZipB64", std::string());
    const std::string xml = codigo.empty() ? "" : DescompactarGZip(fiscal::Base64Decode(codigo));
    if (!xml.empty()) {
      fiscal::TDocumentoXml doc(xml);
      const auto* inf = xml::Achar(doc.Raiz(), "infNFSe");
      r.NumeroNota = xml::Texto(inf, "nNFSe");
      r.Data = xml::DataHora(inf, "dhProc");
    }
    GuardarNFSe(r, xml, false);
    r.Sucesso = r.Erros.Count() == 0;
  } catch (const std::exception& e) {
    Erro(r, "X999", std::string("Erro de Conexão: ") + e.what());
    r.Sucesso = false;
  }
}

void TRUDaNFSeProviderPadraoNacional::PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) {
  if (r.NumeroRps.empty()) return Erro(r, "X126", "Chave da DPS não informada.");
  // The identifier goes into the address: only its own form is taken.
  if (!std::regex_match(r.NumeroRps, std::regex("DPS[0-9]{42}")))
    return Erro(r, "X102", "Identificador da DPS inválido: " + r.NumeroRps);
  path_ = "/dps/" + r.NumeroRps;
  method_ = "GET";
  r.ArquivoEnvio = path_;
}

void TRUDaNFSeProviderPadraoNacional::TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) {
  try {
    if (!IniciarRetorno(r)) return;
    const auto j = nlohmann::json::parse(r.ArquivoRetorno);
    r.idNota = j.value("chaveAcesso", std::string());
  } catch (const std::exception& e) {
    Erro(r, "X999", std::string("Erro de Conexão: ") + e.what());
    r.Sucesso = false;
  }
}

}  // namespace nfse
