/*
 * Ties the manifests, the web services, the schemas and the print component together behind one
 * component. Enviar signs, validates and checks the business rules before handing over to the
 * services; the event, distribution and open-manifest calls clear their service object, fill it
 * and run it. Their failures go to GerarException, while Consultar reports them in its result. The
 * rest finds schema files and versions, builds the QR and query addresses, and mails documents
 * while keeping the status current.
 */
#include "fiscal/mdfe/RUDaMDFe.h"

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/mdfe/MDFeWebServices.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/util/ValidadorSchema.h"

namespace fiscal::mdfe {

// Splits at "\r\n" and skips empty pieces: "a.pdf\r\n\r\nb.pdf" cuts at 0, finds nothing at 7 and
// cuts again at 9, giving two names. An empty text gives an empty list.
std::vector<std::string> DividirLinhasPDF(const std::string& arquivos) {
  std::vector<std::string> r;
  std::size_t i = 0;
  while (i <= arquivos.size()) {
    std::size_t fim = arquivos.find("\r\n", i);
    if (fim == std::string::npos) fim = arquivos.size();
    if (fim > i) r.push_back(arquivos.substr(i, fim - i));
    i = fim + 2;
  }
  return r;
}

TRUDaMDFe::TRUDaMDFe() : webServices_(std::make_unique<TWebServicesMDFe>(*this)) {
  RegistrarConversaoMDFe();
}
// Unlinks the print component, which would otherwise keep a pointer to a destroyed object.
TRUDaMDFe::~TRUDaMDFe() { setDAMDFE(nullptr); }

// damdfe_ is changed before either print component is told, so a call back into this method with
// the same value returns at the first test.
void TRUDaMDFe::setDAMDFE(TRUDaMDFeImpressao* d) {
  if (d == damdfe_) return;
  TRUDaMDFeImpressao* antigo = damdfe_;
  damdfe_ = d;
  if (antigo) antigo->VincularMDFe(nullptr);
  if (d) d->VincularMDFe(this);
}

TRUDaMDFeImpressao& TRUDaMDFe::DAMDFEExigido() {
  if (!damdfe_) throw ERUDaMDFeException("Componente DAMDFE não associado.");
  return *damdfe_;
}

void TRUDaMDFe::ImprimirEvento() { DAMDFEExigido().ImprimirEVENTO(nullptr); }
void TRUDaMDFe::ImprimirEventoPDF() { DAMDFEExigido().ImprimirEVENTOPDF(nullptr); }

void TRUDaMDFe::EnviarEmail(const std::string& para, const std::string& assunto,
                            const std::vector<std::string>* mensagem, const std::vector<std::string>* cc,
                            const std::vector<std::string>* anexos, const std::string* dadosAnexo,
                            const std::string& nomeArq, const std::vector<std::string>* replyTo,
                            const std::vector<std::string>* bcc) {
  SetStatus(stMDFeEmail);
  try {
    TRUDaDFe::EnviarEmail(para, assunto, mensagem, cc, anexos, dadosAnexo, nomeArq, replyTo, bcc);
  } catch (...) {
    // The status returns to idle on failure too, before the exception goes on to the caller.
    SetStatus(stMDFeIdle);
    throw;
  }
  SetStatus(stMDFeIdle);
}

void TRUDaMDFe::EnviarEmailEvento(const std::string& para, const std::string& assunto,
                                  const std::vector<std::string>* mensagem, const std::vector<std::string>* cc,
                                  const std::vector<std::string>* anexos,
                                  const std::vector<std::string>* replyTo) {
  if (EventoMDFe.Evento.empty()) throw ERUDaMDFeException("ERRO: Nenhum Evento adicionado ao Lote");
  std::vector<std::string> lista = anexos ? *anexos : std::vector<std::string>{};
  if (EventoMDFe.Gerador.ArquivoFormatoXML.empty()) EventoMDFe.GerarXML();
  const std::string xml = EventoMDFe.Gerador.ArquivoFormatoXML;
  // The PDF is required here: without a print component this throws and no mail is sent.
  ImprimirEventoPDF();
  for (const std::string& a : DividirLinhasPDF(DAMDFEExigido().ArquivoPDFGerado())) lista.push_back(a);
  // The attachment is named after the first event's Id, even when the batch has several.
  EnviarEmail(para, assunto, mensagem, cc, &lista, &xml,
              SomenteNumeros(EventoMDFe.Evento[0].InfEvento.Id) + "-procEventoMDFe.xml", replyTo);
}

std::unique_ptr<TConfiguracoes> TRUDaMDFe::CriarConfiguracoes() {
  return std::make_unique<TConfiguracoesMDFe>(this);
}

// The handler runs only on a real change, and status_ already has the new value by then.
void TRUDaMDFe::SetStatus(TStatusRUDaMDFe s) {
  if (s == status_) return;
  status_ = s;
  if (OnStatusChange) OnStatusChange(s);
}

std::string TRUDaMDFe::SchemaDoServico(const std::string& nomeServico) {
  bool ok = true;
  const TLayOutMDFe l = ServicoToLayOutMDFe(ok, nomeServico);
  return ok ? SchemaMDFeToStr(LayOutMDFeToSchema(l)) : "";
}

// Keeps one schema object per file name. The lock is held during the validation as well, so checks
// on one component run one at a time. If building the object throws, the entry stays null and the
// next call tries again.
bool TRUDaMDFe::ValidarComSchema(const std::string& xml, const std::string& arquivoSchema,
                                 std::string& erros) {
  std::lock_guard<std::mutex> g(mutexSchemas_);
  auto& s = schemas_[arquivoSchema];
  if (!s) s = std::make_unique<TSchemaXML>(arquivoSchema);
  return s->Validar(xml, erros);
}

// Code 110 counts as processed but not as confirmed, so such a manifest is not printed by Enviar.
bool TRUDaMDFe::CstatConfirmada(int c) { return c == 100 || c == 150; }
bool TRUDaMDFe::CstatProcessado(int c) { return c == 100 || c == 110 || c == 150; }
bool TRUDaMDFe::CstatCancelada(int c) { return c == 101 || c == 151 || c == 155; }

std::string TRUDaMDFe::LerVersaoDeParams(TLayOutMDFe layout) {
  auto& c = Configuracoes();
  const double v = TRUDaDFe::LerVersaoDeParams("MDFe", c.WebServices().UF(), c.WebServices().Ambiente,
                                               LayOutMDFeToServico(layout),
                                               VersaoMDFeToDbl(c.Geral().VersaoDF));
  return VersaoParaTexto(v);
}

std::string TRUDaMDFe::GerarNomeArqSchema(TLayOutMDFe layout, double versaoServico) {
  const std::string base = SchemaDoServico(LayOutMDFeToServico(layout));
  if (base.empty()) return "";
  double v = versaoServico;
  return LocalizarSchema(base, v);
}

// Looks for the bare opening tags, so a group tag written with attributes is not recognised. The
// first match in this order wins; schErro means none was found.
TSchemaMDFe TRUDaMDFe::IdentificaSchemaModal(const std::string& xml) {
  if (xml.find("<rodo>") != std::string::npos) return schmdfeModalRodoviario;
  if (xml.find("<aereo>") != std::string::npos) return schmdfeModalAereo;
  if (xml.find("<aquav>") != std::string::npos) return schmdfeModalAquaviario;
  if (xml.find("<ferrov>") != std::string::npos) return schmdfeModalFerroviario;
  return schErro;
}

// With the folder "/schemas" the result is "/schemas/", the modal's schema name, "_v", the version
// and ".xsd". Version 0 gives an empty name.
std::string TRUDaMDFe::GerarNomeArqSchemaModal(const std::string& xml, double versaoServico) {
  if (versaoServico == 0) return "";
  std::string pasta = Configuracoes().Arquivos().PathSchemas();
  if (!pasta.empty() && pasta.back() != '/') pasta += '/';
  return pasta + SchemaMDFeToStr(IdentificaSchemaModal(xml)) + "_v" + VersaoParaTexto(versaoServico) + ".xsd";
}

std::string TRUDaMDFe::GetURLQRCode(int cUF, TfscTipoAmbiente tipoAmbiente, TfscTipoEmissao tipoEmissao,
                                    const std::string& chaveMDFe, double) {
  std::string base = LerURLDeParams("MDFe", SiglaUFDoCodigo(cUF), tipoAmbiente, "URL-QRCode", 0);
  if (base.find('?') == std::string::npos) base += '?';
  const std::string chave = SomenteNumeros(chaveMDFe);
  std::string r = base + "chMDFe=" + chave + "&tpAmb=" + TipoAmbienteToStr(tipoAmbiente);
  // In contingency the address also carries a signature over the key's digits alone, so the
  // certificate has to be loaded before CalcHash.
  if (tipoEmissao == teContingencia) {
    SSL().CarregarCertificadoSeNecessario();
    r += "&sign=" + SSL().CalcHash(chave, dgstSHA1, outBase64, true);
  }
  return r;
}

std::string TRUDaMDFe::GetURLConsulta(int cUF, TfscTipoAmbiente tipoAmbiente, double) {
  return LerURLDeParams("MDFe", SiglaUFDoCodigo(cUF), tipoAmbiente, "URL-ConsultaMDFe", 0);
}

// Takes exactly one manifest. Signing comes first because Validar then checks the signed text, the
// one that is to be sent.
bool TRUDaMDFe::Enviar(const std::string& lote, bool sincrono, bool imprimir) {
  if (Manifestos.empty()) GerarException("ERRO: Nenhum MDF-e adicionado ao Lote");
  if (Manifestos.Count() > 1)
    GerarException("ERRO: Conjunto de MDF-e transmitidos (máximo de 1 MDF-e) excedido. Quantidade atual: " +
                   std::to_string(Manifestos.Count()));
  Manifestos.Assinar(true);
  Manifestos.Validar();
  std::string erros;
  if (!Manifestos.ValidarRegrasdeNegocios(erros)) GerarException(erros);
  const bool enviado = WebServices().Envia(lote, sincrono);
  // Printing is skipped silently without a print component, and it does not affect the returned
  // result.
  if (imprimir && damdfe_)
    for (auto& m : Manifestos)
      if (m->Confirmado()) m->Imprimir();
  return enviado;
}

bool TRUDaMDFe::EnviarEvento(std::int64_t idLote) {
  EventoMDFe.idLote = idLote;
  auto& e = WebServices().EnvEvento;
  e.Clear();
  if (!e.Executar()) GerarException(e.Msg);
  return true;
}

bool TRUDaMDFe::ConsultarMDFeNaoEnc(const std::string& cnpjcpf) {
  auto& c = WebServices().ConsultaMDFeNaoEnc;
  c.Clear();
  c.CNPJCPF = cnpjcpf;
  if (!c.Executar()) GerarException(c.Msg);
  return true;
}

bool TRUDaMDFe::DistribuicaoDFe(const std::string& cnpjcpf, const std::string& ultNSU, const std::string& nsu,
                                const std::string& chMDFe) {
  auto& d = WebServices().DistribuicaoDFe;
  d.Clear();
  // All four values are set on each call because Clear keeps them; one left out would carry over
  // from the previous query.
  d.CNPJCPF = cnpjcpf;
  d.ultNSU = ultNSU;
  d.NSU = nsu;
  d.chMDFe = chMDFe;
  if (!d.Executar()) GerarException(d.Msg);
  return true;
}

// An explicit key takes precedence over the loaded manifests. A failed key does not stop the loop,
// so the others are still queried, but the result is then false. Consulta is cleared for each key,
// so afterwards it holds the answer for the last one only.
bool TRUDaMDFe::Consultar(const std::string& chave, bool extrairEventos) {
  auto& c = WebServices().Consulta;
  std::vector<std::string> chaves;
  if (!chave.empty())
    chaves.push_back(chave);
  else
    for (auto& m : Manifestos) chaves.push_back(m->NumID());
  if (chaves.empty()) GerarException("ERRO: Nenhum MDF-e carregado");
  bool todos = true;
  for (const auto& k : chaves) {
    c.Clear();
    c.MDFeChave = k;
    c.ExtrairEventos = extrairEventos;
    if (!c.Executar()) todos = false;
  }
  return todos;
}

}  // namespace fiscal::mdfe
