/*
 * Turns one manifest model into XML, signs it, checks it and reads it back, and splits loaded text
 * into manifests. Manifesto works on its model through the owning component, which supplies
 * configuration, certificate, schemas and the QR address. GerarXML and LerXML store the text
 * through setXMLOriginal; Assinar starts from a fresh GerarXML, and Validar prefers the signed
 * text when there is one. Sending therefore goes in the order Assinar, Validar,
 * ValidarRegrasdeNegocios. TManifestos applies these steps to its items and cuts a text holding
 * several documents before loading them.
 */
#include "fiscal/mdfe/Manifestos.h"

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/base/fscUtil.h"
#include "fiscal/mdfe/MDFeIni.h"
#include "fiscal/mdfe/MDFeR.h"
#include "fiscal/mdfe/MDFeW.h"
#include "fiscal/mdfe/RUDaMDFe.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal::mdfe {
namespace {

// Drops the text from "<?xml" up to and including the first "?>". A declaration is recognised only
// at position 0, and one that is not closed leaves the text unchanged.
std::string SemDeclaracao(const std::string& xml) {
  if (xml.rfind("<?xml", 0) != 0) return xml;
  const auto f = xml.find("?>");
  return f == std::string::npos ? xml : xml.substr(f + 2);
}

std::string Zeros(long long v, int n) { return IntToStrZeros(v, n); }

}  // namespace

// The environment, emission type and version are copied from the configuration here. A later
// change of configuration does not reach a manifest that already exists.
Manifesto::Manifesto(TRUDaMDFe& owner) : TDocumentoDFe(owner), owner_(owner) {
  TConfiguracoesMDFe& c = Conf();
  mdfe_.Ide.modelo = "58";
  mdfe_.infMDFe.versao = VersaoMDFeToDbl(c.Geral().VersaoDF);
  mdfe_.Ide.verProc = "RUDaMDFe";
  mdfe_.Ide.tpAmb = c.WebServices().Ambiente;
  mdfe_.Ide.tpEmis = c.Geral().FormaEmissao;
}

TConfiguracoesMDFe& Manifesto::Conf() const { return owner_.Configuracoes(); }

bool Manifesto::Confirmado() const { return TRUDaMDFe::CstatConfirmada(cStat()); }
bool Manifesto::Processado() const { return TRUDaMDFe::CstatProcessado(cStat()); }
bool Manifesto::Cancelado() const { return TRUDaMDFe::CstatCancelada(cStat()); }
std::string Manifesto::NumID() const { return SomenteNumeros(mdfe_.infMDFe.Id); }

std::string Manifesto::GerarXML() {
  TConfiguracoesMDFe& c = Conf();
  TMDFeW w(mdfe_);
  AplicarOpcoesGerador(w.Gerador);
  w.Opcoes.NormatizarMunicipios = c.Arquivos().NormatizarMunicipios;
  w.Opcoes.PathArquivoMunicipios = c.Arquivos().PathArquivoMunicipios;
  TimeZoneConfGlobal().Assign(c.WebServices().TimeZoneConf);
  w.IdCSRT = c.RespTec().IdCSRT;
  w.CSRT = c.RespTec().CSRT;
  w.GerarXml();
  setXMLOriginal(w.Gerador.ArquivoFormatoXML);
  GuardarAlertas(w.Gerador.ListaDeAlertas);
  return xmlOriginal_;
}

// Signs a newly written text, so changes made to the model since the last GerarXML are included.
// The signature and QR text are also kept in the model, which lets GerarXML write the same signed
// manifest again.
void Manifesto::Assinar() {
  TDFeSSL& ssl = owner_.SSL();
  // With an AntesDeAssinar handler set, the certificate's CNPJ is not compared with the issuer's
  // here.
  if (!ssl.AntesDeAssinar) ssl.ValidarCNPJCertificado(mdfe_.emit.CNPJCPF);
  // Cleared before writing, so that signing a second time does not carry the previous QR text into
  // the new XML.
  mdfe_.infMDFeSupl.qrCodMDFe.clear();
  const std::string assinado = ssl.Assinar(GerarXML(), "MDFe", "infMDFe");
  // Fills the model's signature, which a second GerarXML needs, and gives the offset at which the
  // supplement is inserted below.
  const std::size_t bloco = LerAssinatura(assinado, mdfe_.signature);
  const std::string qr = owner_.GetURLQRCode(mdfe_.Ide.cUF, mdfe_.Ide.tpAmb, mdfe_.Ide.tpEmis, mdfe_.infMDFe.Id,
                                             mdfe_.infMDFe.versao);
  mdfe_.infMDFeSupl.qrCodMDFe = qr;
  // The supplement goes between infMDFe and the signature, as the writer puts it: the
  // signed text needs no second writing. Indented output, or a text the writer would
  // flag, is written again so the writer's layout and alerts hold.
  if (!Conf().Geral().IdentarXML && qr.size() >= 50 && qr.size() <= 1000 && qr.find("]]>") == std::string::npos) {
    // A "]]>" inside the QR text would close the CDATA section early, which is why such a text
    // does not come this way.
    std::string texto = assinado;
    texto.insert(bloco, "<infMDFeSupl><qrCodMDFe><![CDATA[" + qr + "]]></qrCodMDFe></infMDFeSupl>");
    setXMLOriginal(texto);
  } else {
    GerarXML();
  }
  // The final text must still carry the signature value computed above. Otherwise nothing is saved
  // and the caller gets an exception.
  if (!Assinado() || xmlAssinado_.find(mdfe_.signature.SignatureValue) == std::string::npos)
    throw ERUDaMDFeException("Falha ao reescrever o MDF-e assinado com o QR-Code");
  auto& a = Conf().Arquivos();
  if (a.Salvar && !a.SalvarApenasMDFeProcessados)
    owner_.Gravar(NomeArq.empty() ? CalcularNomeArquivoCompleto() : NomeArq, xmlAssinado_);
}

// The document is cleared first, so a failed validation leaves no earlier document to be taken for
// the current one.
void Manifesto::Validar() {
  documentoValidado_.clear();
  const std::string& xml = xmlAssinado_.empty() ? xmlOriginal_ : xmlAssinado_;
  // Ends in an exception each time, so the code after a call to it runs only when the check
  // passed. Both error texts are stored; ExibirErroSchema decides only whether the exception
  // includes the schema detail.
  auto falhar = [&](const std::string& prefixo, const std::string& detalhe) {
    erroValidacao_ = prefixo + std::to_string(mdfe_.Ide.nMDF) + "\r\n" + alertas_;
    erroValidacaoCompleto_ = erroValidacao_ + "\r\n" + detalhe;
    throw ERUDaMDFeException(Conf().Geral().ExibirErroSchema ? erroValidacaoCompleto_ : erroValidacao_);
  };
  const TSchemaMDFe modal = TRUDaMDFe::IdentificaSchemaModal(xml);
  const char* tag = modal == schmdfeModalRodoviario ? "rodo"
                    : modal == schmdfeModalAereo     ? "aereo"
                    : modal == schmdfeModalAquaviario ? "aquav"
                    : modal == schmdfeModalFerroviario ? "ferrov"
                                                       : "";
  // The element is taken out of the text, so a manifest wrapped in mdfeProc is checked without its
  // protocol.
  const std::string documento = ExtrairGrupoComNamespace(xml, "MDFe", kNamespaceMDFe);
  if (documento.empty()) falhar("Falha na validação dos dados do Manifesto: ", "MDFe não encontrada no XML");
  std::string detalhe;
  if (*tag) {
    const std::string grupo = ExtrairGrupoComNamespace(xml, tag, kNamespaceMDFe);
    if (!owner_.ValidarComSchema(grupo, owner_.GerarNomeArqSchemaModal(xml, mdfe_.infMDFe.versao), detalhe))
      falhar("Falha na validação do Modal do Manifesto: ", detalhe);
  } else {
    falhar("Falha na validação do Modal do Manifesto: ", "Grupo do modal não encontrado no XML");
  }
  const std::string schema = owner_.GerarNomeArqSchema(LayMDFeRecepcao, mdfe_.infMDFe.versao);
  if (!owner_.ValidarComSchema(documento, schema, detalhe))
    falhar("Falha na validação dos dados do Manifesto: ", detalhe);
  // Reached only after both the modal group and the document have passed.
  documentoValidado_ = SemDeclaracao(documento);
  schemaValidado_ = schema;
}

// Reports failure by returning false and setting erroValidacao_, unlike Validar, which throws. The
// preset detail is the message used when the text has no MDFe element.
bool Manifesto::VerificarAssinatura() {
  const std::string documento = ExtrairGrupoComNamespace(XMLAssinado(), "MDFe", kNamespaceMDFe);
  std::string detalhe = "MDFe não encontrada no XML";
  const bool ok = !documento.empty() && owner_.SSL().VerificarAssinatura(documento, detalhe, "infMDFe");
  if (!ok)
    erroValidacao_ =
        "Falha na validação da assinatura do Manifesto: " + std::to_string(mdfe_.Ide.nMDF) + "\r\n" + detalhe;
  return ok;
}

// Cuts the Id by position after the 4 characters of "MDFe": state 2, year and month 4, CNPJ or CPF
// 14, model 2, series 3, number 9, emission type 1, code 8. State 35 issued in March 2024 must
// begin "MDFe352403".
bool ConferirChaveComCampos(const TMDFe& m) {
  const std::string& id = m.infMDFe.Id;
  // The last slice starts at 39 and takes 8 characters, so 47 is the shortest Id for which all the
  // slices are complete.
  if (id.size() < 47) return false;
  const auto& i = m.Ide;
  const std::string ano = Zeros(i.dhEmi.date.year % 100, 2) + Zeros(i.dhEmi.date.month, 2);
  std::string tpEmis = TipoEmissaoToStr(i.tpEmis);
  const std::string partes[][2] = {
      {id.substr(4, 2), Zeros(i.cUF, 2)},
      {id.substr(6, 4), ano},
      {id.substr(10, 14), PreencherEsquerda(SomenteNumeros(m.emit.CNPJCPF), 14)},
      {id.substr(24, 2), PreencherEsquerda(i.modelo, 2)},
      {id.substr(26, 3), Zeros(i.serie, 3)},
      {id.substr(29, 9), Zeros(i.nMDF, 9)},
      {id.substr(38, 1), tpEmis},
      {id.substr(39, 8), Zeros(i.cMDF, 8)},
  };
  for (const auto& p : partes)
    if (p[0] != p[1]) return false;
  return true;
}

// Evaluates the rules one after another without stopping at the first failure, so the caller gets
// the whole list in erroRegras_. A run without failures empties that text.
bool Manifesto::ValidarRegrasdeNegocios() {
  auto& ws = Conf().WebServices();
  std::string erros;
  auto regra = [&](bool falhou, const char* msg) {
    if (falhou) erros += std::string(msg) + "\r\n";
  };
  regra(!CodigoNumericoValido(mdfe_.Ide.cMDF, mdfe_.Ide.nMDF, 8),
        "897-Rejeição: Código numérico em formato inválido ");
  regra(ws.Ambiente != mdfe_.Ide.tpAmb,
        "252-Rejeição: Tipo do ambiente do MDF-e difere do ambiente do Web Service");
  // The first two digits of a municipality code are its state: 3550308 gives "35".
  regra(std::to_string(mdfe_.emit.enderEmit.cMun).substr(0, 2) != std::to_string(ws.UFCodigo()),
        "226-Rejeição: Código da UF do Emitente diverge da UF autorizadora");
  regra(mdfe_.emit.enderEmit.UF != ws.UF(), "247-Rejeição: Sigla da UF do Emitente difere da UF do Web Service");
  regra(!ConferirChaveComCampos(mdfe_),
        "227-Rejeição: Chave de Acesso do Campo Id difere da concatenação dos campos correspondentes");
  // Characters 6 and 7 hold the year, "24" in "MDFe3524...". Comparing as text works because both
  // sides have two digits, and an Id that is too short gives an empty string, which sorts below
  // "12" and fails too.
  const std::string anoChave = mdfe_.infMDFe.Id.size() >= 8 ? mdfe_.infMDFe.Id.substr(6, 2) : "";
  regra(anoChave < "12", "666-Rejeição: Ano da chave de acesso é inferior a 2012");
  if (Conf().Geral().VersaoDF == ve300 && mdfe_.Ide.tpTransp != ttNenhum &&
      mdfe_.Ide.tpEmit == teTranspCargaPropria && mdfe_.Ide.modal == moRodoviario) {
    // The transporter type is refused when the vehicle has no separate owner, that is, when the
    // owner is blank or is the issuer.
    const std::string prop = mdfe_.rodo.veicTracao.prop.CNPJCPF;
    regra(prop.empty() || prop == mdfe_.emit.CNPJCPF,
          "458-Rejeição: Tipo de transportador (tpTransp) não deve ser preenchido");
  }
  erroRegras_ = erros.empty() ? ""
                              : "Erro(s) nas Regras de negócios do Manifesto: " +
                                    std::to_string(mdfe_.Ide.nMDF) + "\r\n" + erros;
  return erros.empty();
}

// The stored text is replaced before it is read, so it stays replaced even when the reader returns
// false.
bool Manifesto::LerXML(const std::string& xml) {
  setXMLOriginal(xml);
  TMDFeR r(mdfe_);
  r.Leitor.Arquivo = xmlOriginal_;
  return r.LerXml();
}

bool Manifesto::LerArqIni(const std::string& iniOuArquivo) {
  LerMDFeIni(iniOuArquivo, mdfe_);
  GerarXML();
  return true;
}

std::string Manifesto::GerarMDFeIni() {
  // Errors of the INI writer are raised again as ERUDaMDFeException with the same message, so
  // callers need to catch only the manifest's own type.
  try {
    return mdfe::GerarMDFeIni(mdfe_);
  } catch (const ERUDaException& e) {
    throw ERUDaMDFeException(e.what());
  }
}

std::string Manifesto::PastaDoDocumento() {
  auto& a = Conf().Arquivos();
  return a.GetPathMDFe(a.EmissaoPathMDFe ? mdfe_.Ide.dhEmi : rtl::DateTime::now(), mdfe_.emit.CNPJCPF,
                       mdfe_.emit.IE);
}

void Manifesto::Imprimir() { owner_.DAMDFEExigido().ImprimirDAMDFe(&mdfe_); }
void Manifesto::ImprimirPDF() { owner_.DAMDFEExigido().ImprimirDAMDFePDF(&mdfe_); }

void Manifesto::EnviarEmail(const std::string& para, const std::string& assunto,
                            const std::vector<std::string>* mensagem, bool enviarPDF,
                            const std::vector<std::string>* cc, const std::vector<std::string>* anexos,
                            const std::vector<std::string>* replyTo) {
  std::vector<std::string> lista = anexos ? *anexos : std::vector<std::string>{};
  // Text that already exists is mailed as it stands; model changes made after it was written are
  // not in the attachment.
  if (xmlOriginal_.empty()) GerarXML();
  // Without a print component the PDF is left out silently, whereas ImprimirPDF called directly
  // would throw.
  if (enviarPDF && owner_.DAMDFE()) {
    ImprimirPDF();
    for (const std::string& a : DividirLinhasPDF(owner_.DAMDFE()->ArquivoPDFGerado())) lista.push_back(a);
  }
  owner_.EnviarEmail(para, assunto, mensagem, cc, &lista, &xmlOriginal_, NumID() + SufixoArquivo(), replyTo);
}

void TManifestos::GerarMDFe() {
  for (auto& m : itens_) m->GerarXML();
}

int TManifestos::LoadFromString(const std::string& xml, bool gerarMDFe) {
  std::vector<std::string> documentos;
  std::string resto = Trim(SemDeclaracao(ConverterParaUTF8(xml)));
  while (resto.find("</MDFe>") != std::string::npos) {
    // The lengths 11 and 7 are those of "</mdfeProc>" and "</MDFe>", so the cut falls just after
    // the closing tag. With two bare manifests in a row no "</mdfeProc>" is found, and each is cut
    // at its own "</MDFe>". Text after the last closing tag is ignored.
    std::size_t fim = resto.find("</mdfeProc>");
    std::size_t tam = 11;
    if (fim == std::string::npos || fim < resto.find("</MDFe>")) {
      fim = resto.find("</MDFe>");
      tam = 7;
    }
    documentos.push_back(resto.substr(0, fim + tam));
    resto = Trim(resto.substr(fim + tam));
  }
  return Carregar(documentos, gerarMDFe);
}

std::string TManifestos::GerarIni() { return itens_.empty() ? "" : itens_[0]->GerarMDFeIni(); }

void TManifestos::Imprimir() { owner_.DAMDFEExigido().ImprimirDAMDFe(nullptr); }
void TManifestos::ImprimirPDF() { owner_.DAMDFEExigido().ImprimirDAMDFePDF(nullptr); }

}  // namespace fiscal::mdfe
