/*
 * Carries out the shared steps of providers with their own layout: it generates, normalises and
 * optionally signs the RPS XML, then hands it with the message parameters to the provider's
 * builder. Batch and substitution preparation collect their errors in the response and stop before
 * any XML is generated if there are some. The NFS-e query is dispatched by kind in three parallel
 * places, preparation, signing and answer handling, so a new kind has to be considered in each of
 * them.
 */
#include "nfse/RUDaNFSeXProviderProprio.h"

#include "nfse/RUDaNFSeXTexto.h"

#include "fiscal/dfe/RUDaDFe.h"
#include "nfse/RUDaNFSeX.h"
#include "platform/rtl/text.h"

namespace nfse {

namespace {


// The search resumes after the inserted text, so a replacement that contains `de`, such as "\n" by
// "\r\n", does not loop. `de` must not be empty; the callers here pass line breaks.
void Trocar(std::string& s, const std::string& de, const std::string& para) {
  for (std::size_t p = s.find(de); p != std::string::npos; p = s.find(de, p + para.size())) s.replace(p, de.size(), para);
}

}  // namespace

void TRUDaNFSeProviderProprio::Configuracao() {
  // The base runs first so that the layout set next is the one that stays.
  TRUDaNFSeXProvider::Configuracao();
  ConfigGeral().Layout = loProprio;
}

std::string TRUDaNFSeProviderProprio::ConverterXmlUtf8(const std::string& xml) { return ConverterXmlParaUtf8(xml); }

std::string TRUDaNFSeProviderProprio::TrocarQuebraDeLinha(const std::string& xml, const std::string& novaQuebra) {
  if (rtl::Trim(xml).empty()) return xml;
  std::string t = xml;
  // The pair goes first, or its "\r" would become a second break: "a\r\nb\rc" with "|" as the new
  // break gives "a|b|c", not "a||b|c".
  Trocar(t, "\r\n", "\n");
  Trocar(t, "\r", "\n");
  if (novaQuebra != "\n") Trocar(t, "\n", novaQuebra);
  return t;
}

void TRUDaNFSeProviderProprio::Prefixos(const TDocElement& elemento, TNFSeParamsResponse& p) {
  PrefixosDaMensagem(elemento, ConfigMsgDados().LoteRps.xmlns, p);
}

// The two batch modes share one switch and the single emission has its own; in any other mode the
// RPS stays unsigned.
bool TRUDaNFSeProviderProprio::PodeAssinarRps(TmodoEnvio modo) {
  return (ConfigAssinar().Rps && (modo == meLoteAssincrono || modo == meLoteSincrono)) ||
         (ConfigAssinar().RpsGerarNFSe && modo == meUnitario);
}

void TRUDaNFSeProviderProprio::PrepararEmitir(TNFSeEmiteResponse& r) {
  auto& notas = Owner().NotasFiscais();
  const int n = static_cast<int>(notas.Count());
  // These checks add up instead of stopping at the first: an empty batch with MinRps 2 reports
  // both X002 and X005. The minimum does not apply to the single emission.
  if (n <= 0) r.Erro("X002", "Nenhum RPS adicionado ao componente.");
  if (n > r.MaxRps)
    r.Erro("X003", "Conjunto de RPS transmitidos (máximo de " + std::to_string(r.MaxRps) + " RPS) excedido. Quantidade atual: " +
                       std::to_string(n));
  if (n < r.MinRps && r.ModoEnvio != meUnitario)
    r.Erro("X005", "Conjunto de RPS transmitidos (mínimo de " + std::to_string(r.MinRps) + " RPS). Quantidade atual: " +
                       std::to_string(n));
  if (r.Erros.Count() > 0) return;
  const auto& m = ConfigMsgDados();
  // Modes other than the synchronous batch and the single emission use the LoteRps element.
  const TDocElement& el = r.ModoEnvio == meLoteSincrono ? m.LoteRpsSincrono : r.ModoEnvio == meUnitario ? m.GerarNFSe : m.LoteRps;
  TNFSeParamsResponse p;
  p.TagEnvio = el.DocElemento;
  Prefixos(el, p);
  const std::string idAttr = ConfigAssinar().IncluirURI ? ConfigGeral().Identificador : "ID";
  std::string lote;
  for (std::size_t i = 0; i < notas.Count(); ++i) {
    auto& nota = notas.Items(i);
    nota.GerarXML();
    AlertasDoEscritor(r, nota);
    // Conversion and removal of breaks come before signing, since a signature covers the content
    // as it stands and changing the signed element later would invalidate it.
    nota.XmlRps = TrocarQuebraDeLinha(ConverterXmlUtf8(nota.XmlRps), "");
    if (PodeAssinarRps(r.ModoEnvio)) {
      try {
        nota.XmlRps = Owner().SSL().Assinar(nota.XmlRps, p.Prefixo2 + m.XmlRps.DocElemento, m.XmlRps.InfElemento, "", "",
                                            "", idAttr);
      } catch (const std::exception& e) {
        r.Erro("X801", std::string("Erro ao Assinar: ") + e.what());
        // One failed signature abandons the whole batch: no message is built, though the earlier
        // notes keep the XML already stored in them.
        return;
      }
    }
    SalvarXmlRps(nota);
    // Each RPS loses its own declaration, because an XML document allows one only at its very
    // start and these are joined inside a larger message.
    lote += AjustarTagRps(SemDeclaracao(nota.XmlRps));
  }
  p.NameSpace2 = m.GerarNSLoteRps ? p.NameSpace : "";
  p.Versao = AtributoVersaoLote();
  p.IdAttr = GerarIdLote(r.NumeroLote);
  p.Xml = TrocarQuebraDeLinha(lote, "");
  GerarMsgDadosEmitir(r, p);
}

void TRUDaNFSeProviderProprio::PrepararConsultaNFSe(TNFSeConsultaNFSeResponse& r) {
  // Metodo is set before the kind's own preparation runs, so that step can read or replace it.
  // Range and period share one method and one handler; a query by verification code falls to the
  // default and is refused with X001.
  switch (r.InfConsultaNFSe.tpConsulta) {
    case tcPorNumero: r.Metodo = tmConsultarNFSe; PrepararConsultaNFSeporNumero(r); break;
    case tcPorFaixa:
    case tcPorPeriodo: r.Metodo = tmConsultarNFSePorFaixa; PrepararConsultaNFSeporFaixa(r); break;
    case tcServicoPrestado: r.Metodo = tmConsultarNFSeServicoPrestado; PrepararConsultaNFSeServicoPrestado(r); break;
    case tcServicoTomado: r.Metodo = tmConsultarNFSeServicoTomado; PrepararConsultaNFSeServicoTomado(r); break;
    case tcPorChave: r.Metodo = tmConsultarNFSePorChave; PrepararConsultaNFSeporChave(r); break;
    default: r.Metodo = tmConsultarNFSe; r.Erro("X001", "Serviço não implementado pelo Provedor."); break;
  }
}

void TRUDaNFSeProviderProprio::AssinarConsultaNFSe(TNFSeConsultaNFSeResponse& r) {
  // The key query has its own signing switch and message element; the remaining kinds, apart from
  // the refused verification code, follow the base class.
  if (r.InfConsultaNFSe.tpConsulta == tcPorChave)
    AssinarConsultaNFSeporChave(r);
  else if (r.InfConsultaNFSe.tpConsulta == tcPorCodigoVerificacao)
    r.Erro("X001", "Serviço não implementado pelo Provedor.");
  else
    TRUDaNFSeXProvider::AssinarConsultaNFSe(r);
}

void TRUDaNFSeProviderProprio::AssinarConsultaNFSeporChave(TNFSeConsultaNFSeResponse& r) {
  Assinar(r, ConfigAssinar().ConsultarNFSePorChave, ConfigMsgDados().ConsultarNFSePorChave);
}

void TRUDaNFSeProviderProprio::TratarRetornoConsultaNFSe(TNFSeConsultaNFSeResponse& r) {
  switch (r.InfConsultaNFSe.tpConsulta) {
    case tcPorNumero: TratarRetornoConsultaNFSeporNumero(r); break;
    case tcPorFaixa:
    case tcPorPeriodo: TratarRetornoConsultaNFSeporFaixa(r); break;
    case tcServicoPrestado: TratarRetornoConsultaNFSeServicoPrestado(r); break;
    case tcServicoTomado: TratarRetornoConsultaNFSeServicoTomado(r); break;
    case tcPorChave: TratarRetornoConsultaNFSeporChave(r); break;
    default: break;
  }
}

std::unique_ptr<fiscal::TDocumentoXml> TRUDaNFSeProviderProprio::DocumentoDaResposta(TNFSeWebserviceResponse& r,
                                                                              const std::string& raiz) {
  if (rtl::Trim(r.ArquivoRetorno).empty()) {
    Erro(r, "X201", "WebService retornou um XML vazio.");
    return nullptr;
  }
  auto doc = std::make_unique<fiscal::TDocumentoXml>(r.ArquivoRetorno);
  // The local name is compared, so a namespace prefix on the root does not matter. A document
  // without a root gets the same X202.
  if (!doc->Raiz() || fiscal::NomeLocal(doc->Raiz()) != raiz) {
    Erro(r, "X202", "Resposta não encontrada! (" + raiz + ")");
    return nullptr;
  }
  return doc;
}

void TRUDaNFSeProviderProprio::PrepararSubstituiNFSe(TNFSeSubstituiNFSeResponse& r) {
  // Checked alone and first: without the cancellation request the notes are not even counted.
  if (r.PedCanc.empty()) {
    r.Erro("X107", "Pedido de Cancelamento não informado.");
    return;
  }
  auto& notas = Owner().NotasFiscais();
  const int n = static_cast<int>(notas.Count());
  if (n <= 0) r.Erro("X002", "Nenhum RPS adicionado ao componente.");
  // With the test above this leaves exactly one note, which is why Items(0) is enough below.
  if (n > 1) r.Erro("X003", "Conjunto de RPS transmitidos (máximo de 1 RPS) excedido. Quantidade atual: " + std::to_string(n));
  if (r.Erros.Count() > 0) return;
  const auto& m = ConfigMsgDados();
  TNFSeParamsResponse p;
  Prefixos(m.SubstituirNFSe, p);
  const std::string idAttr = ConfigAssinar().IncluirURI ? ConfigGeral().Identificador : "ID";
  auto& nota = notas.Items(0);
  nota.GerarXML();
  AlertasDoEscritor(r, nota);
  nota.XmlRps = TrocarQuebraDeLinha(ConverterXmlUtf8(nota.XmlRps), "");
  if (ConfigAssinar().RpsSubstituirNFSe) {
    try {
      nota.XmlRps = Owner().SSL().Assinar(nota.XmlRps, p.Prefixo2 + m.XmlRps.DocElemento, m.XmlRps.InfElemento, "", "", "", idAttr);
    } catch (const std::exception& e) {
      r.Erro("X801", std::string("Erro ao Assinar: ") + e.what());
      return;
    }
  }
  SalvarXmlRps(nota);
  // Only the digits of the RPS number enter the identifier: "A-0012/3" with the identifier "Id"
  // gives ` Id="Sub_00123"`. The leading space belongs to the value, so it can follow a tag name
  // directly; with no identifier configured the attribute is left out.
  std::string digitos;
  for (char c : nota.NFSe.IdentificacaoRps.Numero)
    if (c >= '0' && c <= '9') digitos += c;
  p.Xml = AjustarTagRps(SemDeclaracao(nota.XmlRps));
  p.TagEnvio = m.SubstituirNFSe.DocElemento;
  p.IdAttr = ConfigGeral().Identificador.empty() ? "" : " " + ConfigGeral().Identificador + "=\"Sub_" + digitos + "\"";
  GerarMsgDadosSubstituiNFSe(r, p);
}

}  // namespace nfse
