/*
 * Turns the records of service notes into RPS text, signs, saves, mails and prints them, and cuts
 * a received text back into notes. Settings come from the component at the moment of each call.
 * They drive a writer that fills XMLOriginal from the record, and signing then derives XMLAssinado
 * from that text. Loading goes the other way: the list finds where each note ends, and a reader
 * fills the record that the writer also uses. Because signing regenerates the XML, whatever must
 * appear in it has to be in the record beforehand, the RPS signature of some providers included.
 */
#include "nfse/legado/pnfsNotasFiscais.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fiscal/util/TextoFiscal.h"
#include "nfse/RUDaNFSeX.h"
#include "platform/rtl/format.h"

namespace nfse::legado {
namespace {

// The search resumes after the inserted text, so a replacement that itself contains `de` is not
// replaced again. `de` must not be empty: an empty one is found at every position.
void TrocarTodos(std::string& s, std::string_view de, std::string_view para) {
  for (std::size_t p = 0; (p = s.find(de, p)) != std::string::npos; p += para.size()) s.replace(p, de.size(), para);
}

// A folder ended with its separator.
std::string ComSeparador(std::string pasta) {
  // An empty folder stays empty, so the name joined to it remains relative; adding a separator
  // would point it at the root.
  pasta = fiscal::Trim(pasta);
  if (!pasta.empty() && pasta.back() != '/') pasta += '/';
  return pasta;
}

// Gives a field of exactly `tamanho` characters. A longer value is cut from its end, so "123456"
// at width 5 becomes "12345" whichever side is padded.
std::string Preencher(std::string s, std::size_t tamanho, char c, bool esquerda) {
  if (s.size() >= tamanho) return s.substr(0, tamanho);
  const std::string resto(tamanho - s.size(), c);
  return esquerda ? resto + s : s + resto;
}

// A situation other than these two adds no character to the signature text.
std::string SimNaoRetido(TnfseSituacaoTributaria s) {
  return s == stRetencao ? "S" : s == stNormal ? "N" : "";
}

// A note's text cut from the start of `texto` up to `fim` (past the closing tag `fechamento`):
// from the opening of that element, so that the wrapper the note came in stays out.
std::string TextoDaNota(const std::string& texto, std::size_t fim, std::string_view fechamento) {
  // Drops the "</" and the ">" of the closing tag: "</Nfse>" becomes "<Nfse". The ">" is left off
  // because the opening may carry attributes.
  const std::string abre = "<" + std::string(fechamento.substr(2, fechamento.size() - 3));
  for (std::size_t p = texto.find(abre); p != std::string::npos && p < fim; p = texto.find(abre, p + 1)) {
    const char depois = p + abre.size() < texto.size() ? texto[p + abre.size()] : '\0';
    // The character after the name must end it; otherwise "<Rps" would also match the start of
    // "<RpsSubstituido>".
    if (depois == '>' || depois == ' ' || depois == '/' || depois == '\n' || depois == '\t' || depois == '\r')
      return texto.substr(p, fim - p);
  }
  // Without an opening before `fim` the text is kept from its beginning, wrapper included, rather
  // than lost.
  return texto.substr(0, fim);
}

// Kind of document by digit count: 11 is a CPF, 14 a CNPJ, and any other length, none included,
// gives "3".
std::string Indicador(const std::string& digitos) {
  return digitos.size() == 11 ? "1" : digitos.size() == 14 ? "2" : "3";
}

}  // namespace

// The writer and the reader are built on the same record, so nfse_ has to be declared before them
// in the class: members are initialised in declaration order.
NotaFiscal::NotaFiscal(TNotasFiscais& lista)
    : lista_(lista),
      nfse_(std::make_unique<TNFSe>()),
      escritor_(std::make_unique<TNFSeW>(*nfse_)),
      leitor_(std::make_unique<TNFSeR>(*nfse_)) {}

// Copies the configuration into the writer at each call, so a setting changed between two calls
// takes effect. SetLayOutXML comes before NFSeWClass() is asked for, as the settings below go to
// the writer obtained there.
std::string NotaFiscal::GerarXML() {
  const TConfiguracaoNotas& c = lista_.Componente().Configuracao();
  escritor_->SetLayOutXML(ProvedorToLayOut(c.Provedor));
  TNFSeWClass& w = escritor_->NFSeWClass();
  w.Provedor = c.Provedor;
  w.Prefixo3 = c.Prefixo3;
  w.Prefixo4 = c.Prefixo4;
  w.Identificador = c.Identificador;
  w.QuebradeLinha = c.QuebradeLinha;
  w.URL = c.NameSpace;
  // The placeholder is filled in the writer's copy, leaving the configured NameSpace reusable for
  // the other environment. With "%NomeURL_HP%/nfse" and xNomeURL_H "teste", homologation gives
  // "teste/nfse".
  TrocarTodos(w.URL, "%NomeURL_HP%", c.Ambiente == fiscal::taHomologacao ? c.xNomeURL_H : c.xNomeURL_P);
  if (c.Provedor == proActconv202)
    TrocarTodos(w.URL, "%Ambiente%", c.Ambiente == fiscal::taProducao ? "nfseserv" : "homologacao");
  bool ok = false;
  w.VersaoNFSe = StrToVersaoNFSe(ok, c.VersaoXML);
  w.DefTipos = c.DefTipos;
  w.ServicoEnviar = c.ServicoEnviar;
  w.VersaoDados = c.VersaoDados;
  w.Ambiente = c.Ambiente;
  w.Gerador.Opcoes.FormatoAlerta = c.FormatoAlerta;
  w.Gerador.Opcoes.RetirarAcentos = c.RetirarAcentos;
  w.Gerador.Opcoes.RetirarEspacos = c.RetirarEspacos;
  w.Gerador.Opcoes.IdentarXML = c.IdentarXML;
  escritor_->GerarXml();
  XMLOriginal = w.Gerador.ArquivoFormatoXML;
  // A signature made over the former text does not belong to the new one, so it is dropped here;
  // Assinar fills it again after this call.
  XMLAssinado.clear();
  Alertas.clear();
  for (const auto& a : w.Gerador.ListaDeAlertas) Alertas += a + "\n";
  return XMLOriginal;
}

void NotaFiscal::Assinar(bool assina) {
  auto& componente = lista_.Componente();
  const TConfiguracaoNotas& c = componente.Configuracao();
  fiscal::TDFeSSL& ssl = componente.SSL();
  // Signing for a provider of another company is refused; the caller's own handler, when
  // it has one, does that check itself.
  if (assina && c.Ambiente == fiscal::taProducao && !componente.TemTratadorAntesDeAssinar()) {
    // The certificate has to be loaded before its CNPJ can be compared. No result is read from the
    // comparison, so a refusal must arrive as an exception, which leaves before anything is
    // generated or saved.
    ssl.CarregarCertificadoSeNecessario();
    ssl.ValidarCNPJCertificado(nfse_->Prestador.Cnpj);
  }
  // The XML is generated anew from the record even when XMLOriginal has text, so a text kept by
  // LerXML is replaced. GerarXML stores the text without the declaration, and this assignment then
  // stores it with one.
  XMLOriginal = TNotasFiscais::ComDeclaracaoUTF8(GerarXML());

  bool ok = false;
  const TVersaoNFSe versao = StrToVersaoNFSe(ok, c.VersaoXML);
  std::string doc = "Rps";
  // The usual pair is "Rps" and, inside it, the element to sign, named by version and prefix: with
  // Prefixo4 "ns4:" and version 1.00 it is "ns4:InfRps".
  std::string inf = c.Prefixo4 + (versao == ve100 ? "InfRps" : "InfDeclaracaoPrestacaoServico");
  // Providers whose elements have other names. A case that sets one of the two keeps the usual
  // value of the other: proCTA signs "RPS" under "Rps", and ProTecnos keeps the `inf` computed
  // above.
  switch (c.Provedor) {
    case ProTecnos: doc = "tcDeclaracaoPrestacaoServico"; break;
    case proSP:
    case proNotaBlu: doc = inf = "RPS"; break;
    case proCTA: inf = "RPS"; break;
    case proInfiscv11: doc = "infNFSe"; break;
    case proSMARAPD: doc = "tbnfd", inf = "nfd"; break;
    case proIPM: doc = inf = "nfse"; break;
    case proGiap: doc = "nfe", inf = "notaFiscal"; break;
    case pro4R: inf = "Rps"; break;
    case proEgoverneISS: inf = c.Prefixo4 + "NotaFiscal"; break;
    default: break;
  }
  // Without signing, XMLAssinado receives the plain text, so whoever reads that field finds the
  // note in both cases.
  XMLAssinado = assina ? ssl.Assinar(XMLOriginal, doc, inf, "", "", "", lista_.IdAtributo()) : XMLOriginal;
  XMLAssinado = lista_.CorrigirTagsAssinatura(XMLAssinado);

  if (c.Salvar && !c.SalvarApenasNFSeProcessadas) {
    // A name the note already has is kept, so signing again writes to the same path. Otherwise the
    // note needs an identifier, or the name calculation throws.
    if (NomeArqRps.empty()) NomeArqRps = CalcularNomeArquivoCompleto("", "");
    componente.Gravar(NomeArqRps, XMLAssinado);
  }
}

bool NotaFiscal::LerXML(const std::string& xml) {
  const TConfiguracaoNotas& c = lista_.Componente().Configuracao();
  // A fresh reader for each text, so nothing of an earlier reading remains in it; it is built on
  // the same record the writer uses.
  leitor_ = std::make_unique<TNFSeR>(*nfse_);
  leitor_->Leitor.Arquivo = xml;
  leitor_->Provedor = c.Provedor;
  leitor_->ProvedorConf = c.Provedor;
  leitor_->PathIniCidades = c.PathIniCidades;
  leitor_->TabServicosExt = c.TabServicosExt;
  leitor_->VersaoXML = c.VersaoXML;
  leitor_->Producao = c.Ambiente == fiscal::taProducao ? snSim : snNao;
  leitor_->LerXml();
  XMLOriginal = xml;
  return true;
}

// A text without "<Signature" leaves XMLAssinado as it was.
void NotaFiscal::SetXML(const std::string& xml) {
  LerXML(xml);
  if (xml.find("<Signature") != std::string::npos) XMLAssinado = xml;
}

bool NotaFiscal::GravarStream(std::ostream& saida) {
  if (XMLOriginal.empty()) GerarXML();
  saida << XMLOriginal;
  return static_cast<bool>(saida);
}

// The default name comes from the note's identifier: "15A" in the folder "/rps" gives
// "/rps/15A-rps.xml". LoadFromFile recognises an RPS by that same "-rps.xml" ending, so the two
// must change together.
std::string NotaFiscal::CalcularNomeArquivoCompleto(std::string nome, std::string pasta) const {
  auto& componente = lista_.Componente();
  if (nome.empty()) {
    const std::string id = componente.GetNumID(*nfse_);
    if (id.empty()) throw ERUDaNFSeException("ID Inválido. Impossível Salvar XML");
    nome = id + "-rps.xml";
  }
  if (pasta.empty()) {
    const auto& c = componente.Configuracao();
    // The date picks the folder: the RPS issue date when so configured, otherwise the day of
    // saving.
    const DateTime data = c.EmissaoPathNFSe ? nfse_->DataEmissaoRps : rtl::DateTime::now();
    pasta = componente.GetPathRPS(nfse_->Prestador.Cnpj, nfse_->Prestador.InscricaoEstadual, data);
  }
  return ComSeparador(pasta) + nome;
}

bool NotaFiscal::GravarXML(const std::string& nome, const std::string& pasta) {
  if (XMLOriginal.empty()) GerarXML();
  // The path is recorded before saving, so NomeArqRps holds it even when Gravar answers no.
  NomeArqRps = CalcularNomeArquivoCompleto(nome, pasta);
  return lista_.Componente().Gravar(NomeArqRps, XMLOriginal);
}

namespace {

TImpressoraNFSeLegado& Impressora(TComponenteNFSeLegado& c) {
  TImpressoraNFSeLegado* i = c.DANFSE();
  if (!i) throw ERUDaNFSeException("Componente DANFSE não associado.");
  return *i;
}

}  // namespace

// The provider handed to the printer is the one LerXML placed in the reader.
void NotaFiscal::Imprimir() {
  auto& i = Impressora(lista_.Componente());
  i.Provedor = leitor_->Provedor;
  i.ImprimirDANFSe(nfse_.get());
}

void NotaFiscal::ImprimirPDF() {
  auto& i = Impressora(lista_.Componente());
  i.Provedor = leitor_->Provedor;
  i.ImprimirDANFSePDF(nfse_.get());
}

void NotaFiscal::EnviarEmail(const std::string& para, const std::string& assunto,
                             const std::vector<std::string>& mensagem, bool enviaPDF,
                             const std::vector<std::string>& cc, const std::vector<std::string>& anexos,
                             const std::vector<std::string>& replyTo, bool manterPDFSalvo) {
  auto& componente = lista_.Componente();
  if (!componente.TemEmail()) throw ERUDaNFSeException("Componente RUDaMail não associado");
  if (XMLOriginal.empty()) GerarXML();
  std::vector<std::string> arquivos = anexos;
  std::string pdf;
  // Without a printer the mail goes without a PDF, unlike ImprimirPDF, which throws. The path is
  // read right after printing because ArquivoPDF names the last PDF made.
  if (enviaPDF && componente.DANFSE()) {
    componente.DANFSE()->ImprimirDANFSePDF(nfse_.get());
    pdf = componente.DANFSE()->ArquivoPDF;
    arquivos.push_back(pdf);
  }
  // The PDF goes whatever the sending did, unless it is to stay.
  struct ApagarPDF {
    // Refers to the local declared above, which outlives this guard since locals are destroyed in
    // reverse order.
    const std::string& pdf;
    bool manter;
    ~ApagarPDF() {
      // The overload with an error code does not throw when the file can't be removed; an
      // exception leaving this destructor would end the program.
      std::error_code e;
      if (!manter && !pdf.empty()) std::filesystem::remove(pdf, e);
    }
  } apagar{pdf, manterPDFSalvo};
  // The note's XML travels as text with an attachment name, such as "15A-nfse.xml", so it need not
  // have been saved first.
  componente.EnviarEmail(para, assunto, mensagem, cc, arquivos, XMLOriginal, componente.GetNumID(*nfse_) + "-nfse.xml",
                         replyTo);
}

// Joins the fields without separators: a receiver tells them apart by position, so widths, padding
// side and order are all part of the format.
std::string NotaFiscal::TextoAssinaturaRps() const {
  const TNFSe& n = *nfse_;
  const auto& v = n.Servico.Valores;
  // An amount as 15 digits of cents: 1000 is written "1000.00", loses its point and becomes
  // "000000000100000".
  const auto centavos = [](const Decimal& d) {
    return Preencher(fiscal::SomenteNumeros(d.plain(2)), 15, '0', true);
  };
  std::string s = Preencher(fiscal::Trim(n.Prestador.InscricaoMunicipal), 8, '0', true);
  // The series is padded on the right with blanks, "A" giving "A" and four spaces, while the
  // numeric fields are padded on the left with zeros.
  s += Preencher(n.IdentificacaoRps.Serie, 5, ' ', false);
  s += Preencher(fiscal::Trim(n.IdentificacaoRps.Numero), 12, '0', true);
  // A note without an issue date still fills the eight positions, with 30 December 1899.
  s += n.DataEmissao.isNull() ? std::string("18991230") : rtl::FormatDateTime("yyyymmdd", n.DataEmissao.date);
  s += TTributacaoRPSToStr(n.TipoTributacaoRPS);
  s += n.Status == srCancelado ? "C" : "N";
  s += SimNaoRetido(v.IssRetido);
  s += centavos(v.ValorServicos);
  s += centavos(v.ValorDeducoes);
  s += Preencher(fiscal::SomenteNumeros(n.Servico.ItemListaServico), 5, '0', true);
  const std::string tomador = fiscal::SomenteNumeros(n.Tomador.IdentificacaoTomador.CpfCnpj);
  // A CPF such as 12345678909 becomes "1" and "00012345678909"; a taker without a document becomes
  // "3" and fourteen zeros, so this part keeps its width.
  s += Indicador(tomador) + Preencher(tomador, 14, '0', true);
  const std::string intermediario = fiscal::SomenteNumeros(n.IntermediarioServico.CpfCnpj);
  // The intermediary's part is left out altogether unless it has a CPF or a CNPJ; the text then
  // ends with the taker.
  if (Indicador(intermediario) != "3")
    s += Indicador(intermediario) + Preencher(intermediario, 14, '0', true) +
         SimNaoRetido(n.IntermediarioServico.IssRetido);
  return s;
}

// Changes the record but not XMLOriginal, so the XML must be generated after this call to carry
// the value.
void NotaFiscal::CalcularAssinaturaRps() {
  nfse_->Assinatura =
      lista_.Componente().SSL().CalcHash(TextoAssinaturaRps(), fiscal::dgstSHA1, fiscal::outBase64, true);
}

// Notes are held by pointer, so the reference returned stays valid while the list grows, until
// Clear(). Each note keeps a reference to this list, which must therefore outlive it.
NotaFiscal& TNotasFiscais::Add() {
  notas_.push_back(std::make_unique<NotaFiscal>(*this));
  return *notas_.back();
}

void TNotasFiscais::GerarNFSe() {
  for (auto& n : notas_) n->GerarXML();
}

void TNotasFiscais::Imprimir() { Impressora(componente_).ImprimirDANFSe(nullptr); }

void TNotasFiscais::ImprimirPDF() { Impressora(componente_).ImprimirDANFSePDF(nullptr); }

void TNotasFiscais::Assinar(bool assina) {
  const TnfseProvedor p = componente_.Configuracao().Provedor;
  for (auto& n : notas_) {
    // Comes before the note's own Assinar, which regenerates the XML from the record. It runs even
    // when `assina` is false. An exception stops the loop, and the notes before it stay signed.
    if (p == proSP || p == proNotaBlu) n->CalcularAssinaturaRps();
    n->Assinar(assina);
  }
}

// Looks at the first 50 characters, lowercased in a copy, so "UTF-8" and "utf-8" both count. The
// declaration added here is 38 characters long, so a second call finds it and adds nothing.
std::string TNotasFiscais::ComDeclaracaoUTF8(const std::string& xml) {
  std::string inicio = xml.substr(0, 50);
  for (char& ch : inicio) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (inicio.find("encoding=\"utf-8\"") != std::string::npos) return xml;
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + xml;
}

std::string TNotasFiscais::IdAtributo() const {
  return componente_.Configuracao().AssinarComURI ? componente_.Configuracao().Identificador : "ID";
}

// Works on exact text, so an element with another algorithm or a further attribute is left alone.
// Canonical XML expands an empty element to a start and an end tag either way, so the signature
// value over these elements still holds.
std::string TNotasFiscais::CorrigirTagsAssinatura(std::string xml) const {
  if (!componente_.Configuracao().TagTransform) return xml;
  const std::pair<const char*, const char*> vazios[] = {
      {"CanonicalizationMethod", "http://www.w3.org/TR/2001/REC-xml-c14n-20010315"},
      {"SignatureMethod", "http://www.w3.org/2000/09/xmldsig#rsa-sha1"},
      {"Transform", "http://www.w3.org/2000/09/xmldsig#enveloped-signature"},
      {"Transform", "http://www.w3.org/TR/2001/REC-xml-c14n-20010315"},
      {"DigestMethod", "http://www.w3.org/2000/09/xmldsig#sha1"}};
  for (const auto& [tag, algoritmo] : vazios) {
    const std::string abre = std::string("<") + tag + " Algorithm=\"" + algoritmo + "\"";
    TrocarTodos(xml, abre + "></" + tag + ">", abre + "/>");
  }
  return xml;
}

// Keeps the batch text in XMLLoteOriginal. Without signing, XMLLoteAssinado is not touched, so the
// text to send is the one returned.
std::string TNotasFiscais::AssinarLote(const std::string& xmlLote, const std::string& docElemento,
                                       const std::string& infElemento, bool assina, const std::string& signatureNode,
                                       const std::string& selectionNamespaces, const std::string& idSignature) {
  XMLLoteOriginal = ComDeclaracaoUTF8(xmlLote);
  if (!assina) return XMLLoteOriginal;
  XMLLoteAssinado = CorrigirTagsAssinatura(componente_.SSL().Assinar(
      XMLLoteOriginal, docElemento, infElemento, signatureNode, selectionNamespaces, idSignature, IdAtributo()));
  return XMLLoteAssinado;
}

// Same steps as AssinarLote for a message other than the batch: the stored batch texts stay as
// they are, and an empty text comes back empty, without a declaration.
std::string TNotasFiscais::AssinarXML(const std::string& xml, const std::string& docElemento,
                                      const std::string& infElemento, bool assina, const std::string& signatureNode,
                                      const std::string& selectionNamespaces, const std::string& idSignature) {
  if (xml.empty()) return {};
  const std::string texto = ComDeclaracaoUTF8(xml);
  if (!assina) return texto;
  return CorrigirTagsAssinatura(componente_.SSL().Assinar(texto, docElemento, infElemento, signatureNode,
                                                          selectionNamespaces, idSignature, IdAtributo()));
}

void TNotasFiscais::ValidarLote(const std::string& xmlLote, const std::string& arquivoSchema) {
  std::string erro;
  if (componente_.SSL().Validar(xmlLote, arquivoSchema, erro)) return;
  // Both messages are stored before the throw, so a caller that catches it can read the full one
  // even when the configuration shows the short one.
  ErroValidacao = "Falha na validação dos dados do lote: " + NumeroLote + "\n" + Alertas;
  ErroValidacaoCompleto = ErroValidacao + "\n" + erro;
  throw ERUDaNFSeException(componente_.Configuracao().ExibirErroSchema ? ErroValidacaoCompleto : ErroValidacao);
}

bool TNotasFiscais::LoadFromString(std::string texto, bool gerarNFSe) {
  const TConfiguracaoNotas& c = componente_.Configuracao();
  // A note may come escaped inside another message; its tags must be restored before prefixes are
  // removed and closings searched.
  TrocarTodos(texto, "&lt;", "<");
  TrocarTodos(texto, "&gt;", ">");
  if (c.Provedor != proIssCuritiba) texto = RetirarPrefixos(texto, c.Provedor);

  // The order here decides, not the position in the text: "</CompNfse>" comes before "</Nfse>" so
  // that a note is taken with its whole wrapper.
  static const char* const kFimNFSe[] = {"</CompNfse>", "</ComplNfse>", "</NFS-e>", "</Nfse>", "</nfse>",
                                         "</Nota>", "</NFe>", "</tbnfd>", "</nfs>", "</nfeRpsNotaFiscal>",
                                         "</notasFiscais>", "</notaFiscal>", "</NOTA>"};
  const auto fimNFSe = [&]() -> std::string {
    for (const char* t : kFimNFSe)
      if (texto.find(t) != std::string::npos) return t;
    return {};
  };
  std::string fim = fimNFSe();
  if (!fim.empty()) {
    for (; !fim.empty(); fim = fimNFSe()) {
      // The end lies past the closing tag, so each pass shortens the text by at least that tag and
      // the loop finishes.
      const std::size_t p = texto.find(fim) + fim.size();
      std::string nota = TextoDaNota(texto, p, fim);
      texto = fiscal::Trim(texto.substr(p));
      // For these providers the cancellation is looked for after the note's closing tag; the text
      // up to and including it joins the note.
      if (c.Provedor == proSimplISS || c.Provedor == proFISSLex || c.Provedor == ProTecnos) {
        std::string canc = "</NfseCancelamento>";
        std::size_t q = texto.find(canc);
        // `canc` is changed inside the call so that its size below is that of the tag actually
        // found.
        if (q == std::string::npos) q = texto.find(canc = "</CancelamentoNfse>");
        if (q != std::string::npos) {
          nota += texto.substr(0, q + canc.size());
          texto = fiscal::Trim(texto.substr(q + canc.size()));
        }
      }
      Add().LerXML(nota);
    }
    return Count() > 0;
  }

  bool ok = false;
  // In these layouts an Rps element holds another one inside, so a note ends at the second
  // "</Rps>". With four closings, the first two belong to one note and the last two to the next; a
  // single one left over yields no note.
  const bool duplo = StrToVersaoNFSe(ok, c.VersaoXML) == ve200 || c.Provedor == proAgili;
  std::string fechamento;
  const auto fimRps = [&]() -> std::size_t {
    if (duplo) {
      fechamento = "</Rps>";
      const std::size_t primeiro = texto.find("</Rps>");
      if (primeiro == std::string::npos) return std::string::npos;
      const std::size_t segundo = texto.find("</Rps>", primeiro + 6);
      return segundo == std::string::npos ? std::string::npos : segundo + 6;
    }
    // Takes the whole batch element as one note; without that element the ordinary closings below
    // are tried. The tag found is left in `fechamento`, from which TextoDaNota derives the
    // opening.
    if (c.Provedor == proGoverna)
      if (const std::size_t p = texto.find(fechamento = "</LoteRps>"); p != std::string::npos) return p + 10;
    for (const char* t : {"</Rps>", "</RPS>", "</rps>"})
      if (const std::size_t p = texto.find(fechamento = t); p != std::string::npos) return p + 6;
    return std::string::npos;
  };
  for (std::size_t p = fimRps(); p != std::string::npos; p = fimRps()) {
    const std::string nota = TextoDaNota(texto, p, fechamento);
    texto = fiscal::Trim(texto.substr(p));
    auto& n = Add();
    n.LerXML(nota);
    // Replaces the text read with the one the writer makes from the record. NFS-e texts return
    // earlier and are not regenerated.
    if (gerarNFSe) n.GerarXML();
  }
  return Count() > 0;
}

bool TNotasFiscais::LoadFromFile(const std::string& caminho, bool gerarNFSe) {
  // Notes already in the list keep their file names; those added from here on share this path.
  const std::size_t antes = Count();
  if (!LoadFromString(fiscal::LerArquivoXml(caminho), gerarNFSe)) return false;
  const bool rps = caminho.find("-rps.xml") != std::string::npos;
  for (std::size_t i = antes; i < Count(); ++i) (rps ? Items(i).NomeArqRps : Items(i).NomeArq) = caminho;
  return true;
}

bool TNotasFiscais::GravarXML(const std::string& caminhoNomeArquivo) {
  const std::filesystem::path caminho(caminhoNomeArquivo);
  // "/a/b.xml" gives folder "/a" and name "b.xml"; "/a/" gives the folder alone, so each note uses
  // its own name; an empty path leaves both to the note.
  const std::string pasta = caminho.has_filename() ? caminho.parent_path().string() : caminho.string();
  const std::string nome = caminho.has_filename() ? caminho.filename().string() : std::string();
  for (std::size_t i = 0; i < Count(); ++i) {
    std::string proprio = nome;
    // Several notes under one name would each replace the one before: the name takes the
    // note's identifier.
    if (!nome.empty() && Count() > 1) {
      const std::filesystem::path n(nome);
      const std::string id = componente_.GetNumID(Items(i).NFSe());
      // "lote.xml" becomes "lote-15A.xml" for the note 15A; a note without an identifier takes its
      // position, counted from 1.
      proprio = n.stem().string() + "-" + (id.empty() ? std::to_string(i + 1) : id) + n.extension().string();
    }
    // The first failure ends the saving; files already written stay.
    if (!Items(i).GravarXML(proprio, pasta)) return false;
  }
  return true;
}

}  // namespace nfse::legado
