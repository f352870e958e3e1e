/*
 * Turns the front end's settings and titles into a report and supplies the field texts its layouts
 * print. The constructor lets the layout chosen by LayOut build its bands, then installs the hooks
 * that restart the loop, set the margins and step through the titles. While the report is
 * prepared, the record hook moves IndiceAtual, GetTitulo() follows it, and the band hooks of the
 * layout ask the methods below for that title's texts. ListaMensagens is shared state that holds
 * one title's messages at a time, so PreencherMensagens has to run before it is read.
 */
#include "boleto/print/RUDaBoletoFCFortesFr.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include "boleto/print/RUDaBoletoFCFortes.h"
#include "fiscal/print/RUDaDFeReport.h"
#include "fiscal/print/RUDaDFeReportFortes.h"
#include "fiscal/util/ValidadorDocumento.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"

namespace boleto {

using L = TRUDaBolLayOut;

TRUDaBoletoFCFortesFr::TRUDaBoletoFCFortesFr(TRUDaBoletoFCFortes& owner)
    : fc_(owner), relatorio_(std::make_unique<report::Report>()) {
  report::Report& r = *relatorio_;
  switch (fc_.LayOut) {
    case L::lCarne: MontarBoletoCarne(*this, r); break;
    case L::lReciboTopo: MontarBoletoReciboTopo(*this, r); break;
    case L::lCarneA5: MontarLayoutCarneA5(*this, r); break;
    case L::lFaturaDetal: MontarLayoutFaturaDetal(*this, r); break;
    case L::lPrestaServicos: MontarLayoutServicos(*this, r); break;
    case L::lTermica80mm: MontarLayoutTermica(*this, r); break;
    default: MontarLayoutBoleto(*this, r); break;
  }
  // Report BeforePrint, the same for every report: the loop restarts and the margins
  // come from the front end.
  r.beforePrint = [this](report::Report& rel) {
    // Preparation resets the index and takes the margins from the front end at that moment, which
    // overrides margins a layout may have set while it was built.
    IndiceAtual = 0;
    rel.page.marginTop = fc_.MargemSuperior;
    rel.page.marginBottom = fc_.MargemInferior;
    rel.page.marginLeft = fc_.MargemEsquerda;
    rel.page.marginRight = fc_.MargemDireita;
  };
  r.main.onDataRecord = [this](int n) {
    // Records count from 1 and titles from 0. With three titles, n = 1 to 3 select 0 to 2, and n =
    // 4 sets the index to 3 but returns false and ends the loop. An empty list ends it at the
    // first record.
    IndiceAtual = n - 1;
    if (n > Boleto().ListadeBoletos().Count()) return false;
    // A single title was asked for: one record is enough, and GetTitulo() then ignores
    // IndiceAtual.
    if (fc_.IndiceImprimirIndividual >= 0 && n > 1) return false;
    return true;
  };
  // The preview and PDF title, and the name of the job in the printer's queue.
  r.title = Q(fc_.LegendaPreviewPadrao());
  r.jobTitle = Q("boleto " + Boleto().Banco().Nome());
  // A form designed at the screen's resolution, scaled to the one asked for.
  if (fc_.AlterarEscalaPadrao && fc_.NovaEscala > 0) {
    // Without a GUI application or a usable screen the resolution falls back to 96. A NovaEscala
    // of 120 then scales by 120 / 96 = 1.25. This has to follow the building of the layout, as it
    // works on the elements already in the report.
    const QScreen* tela = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    const double ppi = tela && tela->logicalDotsPerInch() > 0 ? tela->logicalDotsPerInch() : 96.0;
    report::scale(r, fc_.NovaEscala / ppi);
  }
}

// Defined here because the header only declares report::Report, and the unique_ptr needs the
// complete type to delete it.
TRUDaBoletoFCFortesFr::~TRUDaBoletoFCFortesFr() = default;

TRUDaTitulo& TRUDaBoletoFCFortesFr::GetTitulo() const {
  const int i = fc_.IndiceImprimirIndividual >= 0 ? fc_.IndiceImprimirIndividual : IndiceAtual;
  return Boleto().ListadeBoletos()[i];
}

std::string TRUDaBoletoFCFortesFr::CodigoBanco() const {
  const int d = Boleto().Banco().Digito();
  return IntZero(Boleto().Banco().Numero(), 3) + "-" + (d > 9 ? std::string("X") : std::to_string(d));
}

// An empty result from CarregaLogo leaves a null image, so the layouts can assign it without a
// test.
QImage TRUDaBoletoFCFortesFr::LogoBanco() const {
  std::string bytes;
  fc_.CarregaLogo(bytes, Boleto().Banco().Numero());
  QImage img;
  if (!bytes.empty()) img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
  return img;
}

// CarregarLogo fills a report element, so a temporary one is used and only its picture is kept.
QImage TRUDaBoletoFCFortesFr::LogoEmpresa(const TRUDaTitulo& t) {
  report::Image img;
  if (!Trim(t.Adicionais().ArquivoLogoEmp).empty()) fiscal::TDFeReportFortes::CarregarLogo(img, t.Adicionais().ArquivoLogoEmp);
  return img.image;
}

std::string TRUDaBoletoFCFortesFr::Data(const rtl::Date& d) {
  return rtl::FormatDateTime("dd/mm/yyyy", rtl::DateTime{d, {}});
}

std::string TRUDaBoletoFCFortesFr::DataEmBranco(const rtl::Date& d) {
  if (d.isNull() || d.serial() <= 0) return {};
  return Data(d);
}

// Today is read when the page is printed, so a title without this date shows a different one when
// printed again on another day.
std::string TRUDaBoletoFCFortesFr::DataProcessamento(const TRUDaTitulo& t) {
  return Data(t.DataProcessamento.isNull() ? rtl::Date::today() : t.DataProcessamento);
}

std::string TRUDaBoletoFCFortesFr::Moeda(rtl::Decimal v) { return v.display(2); }

std::string TRUDaBoletoFCFortesFr::MoedaPositiva(rtl::Decimal v) { return v.isPositive() ? Moeda(v) : std::string(); }

// Starts from the fixed format of display(2) and exchanges its separators. For 1234.56 that is
// "1.234,56"; a system with a comma for thousands and a point for decimals gives "1,234.56", and
// one that omits grouping gives "1234.56".
std::string TRUDaBoletoFCFortesFr::MoedaRegional(rtl::Decimal v) {
  if (!v.isPositive()) return {};
  const QLocale local = QLocale::system();
  const std::string milhar = local.numberOptions() & QLocale::OmitGroupSeparator ? std::string()
                                                                                 : local.groupSeparator().toStdString();
  const std::string decimal = local.decimalPoint().toStdString();
  std::string r;
  // Goes character by character because the two separators may trade places; replacing one
  // throughout and then the other would also change those just inserted.
  for (char c : v.display(2)) r += c == '.' ? milhar : c == ',' ? decimal : std::string(1, c);
  return r;
}

std::string TRUDaBoletoFCFortesFr::Especie(const TRUDaTitulo& t) {
  const std::string e = Trim(t.Adicionais().EspecieMod);
  return e.empty() ? "R$" : e;
}

std::string TRUDaBoletoFCFortesFr::RotuloDocumento(TRUDaPessoa p) {
  switch (p) {
    case TRUDaPessoa::pFisica: return "CPF: ";
    case TRUDaPessoa::pJuridica: return "CNPJ: ";
    default: return "DOC.: ";
  }
}

std::string TRUDaBoletoFCFortesFr::RotuloDocumentoCedente() const {
  return Boleto().Cedente().TipoInscricao == TRUDaPessoaCedente::pFisica ? "CPF: " : "CNPJ: ";
}

std::string TRUDaBoletoFCFortesFr::LinhaCedente() const {
  const TRUDaCedente& c = Boleto().Cedente();
  return c.Nome + " - " + RotuloDocumentoCedente() + c.CNPJCPF();
}

// Chooses the mask by length once the number is stripped of its own. Fourteen characters give the
// CNPJ form, "12345678000190" becoming "12.345.678/0001-90". Shorter than eleven is padded with
// zeros, so "345678901" prints as "003.456.789-01". The padding also keeps n - 8 from going below
// zero.
std::string TRUDaBoletoFCFortesFr::FormatarCPFCNPJ(const std::string& numero) {
  const std::string d = fiscal::DocumentoSemMascara(numero);  // an alphanumeric CNPJ keeps its letters
  if (d.empty()) return {};
  if (d.size() == 14)
    return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" + d.substr(12, 2);
  const std::string c = d.size() < 11 ? PadLeft(d, 11, '0') : d;
  const std::size_t n = c.size();
  return c.substr(0, n - 8) + "." + c.substr(n - 8, 3) + "." + c.substr(n - 5, 3) + "-" + c.substr(n - 2);
}

// The guarantor's name decides whether there is one: without it the line is empty even if a
// document number is filled in.
std::string TRUDaBoletoFCFortesFr::LinhaAvalista(const TRUDaSacado& s) {
  const TRUDaSacadoAvalista& a = s.SacadoAvalista();
  if (a.NomeAvalista.empty()) return {};
  return a.NomeAvalista + " - " + RotuloDocumento(a.Pessoa) + " " + FormatarCPFCNPJ(a.CNPJCPF);
}

std::string TRUDaBoletoFCFortesFr::EnderecoAvalista(const TRUDaSacado& s) {
  const TRUDaSacadoAvalista& a = s.SacadoAvalista();
  if (a.NomeAvalista.empty()) return {};
  return a.Logradouro + " " + a.Numero + " " + a.Complemento + " - " + a.Bairro + ", " + a.Cidade + " / " + a.UF +
         " - " + a.CEP;
}

std::string TRUDaBoletoFCFortesFr::EnderecoCedenteFone() const {
  const TRUDaCedente& c = Boleto().Cedente();
  return c.Logradouro + "," + c.NumeroRes + " " + (c.Complemento.empty() ? std::string() : c.Complemento + " ") +
         c.Bairro + ", " + c.Cidade + "/" + c.UF + " " + c.CEP + " Fone: " + c.Telefone;
}

std::string TRUDaBoletoFCFortesFr::EnderecoSacado(const TRUDaSacado& s) {
  return s.Logradouro + " " + s.Numero + " " + s.Complemento + " - " + s.Bairro + ", " + s.Cidade + " / " + s.UF +
         " - " + s.CEP;
}

// Assigns a copy of the title's messages, which drops those of the previous title and leaves
// t.Mensagem unchanged when the standard ones are added.
void TRUDaBoletoFCFortesFr::PreencherMensagens(TRUDaTitulo& t) {
  ListaMensagens = t.Mensagem;
  if (Boleto().ImprimirMensagemPadrao) Boleto().AdicionarMensagensPadroes(t, ListaMensagens);
}

std::string TRUDaBoletoFCFortesFr::Linhas(const std::vector<std::string>& linhas) { return Join(linhas, "\n"); }

std::string TRUDaBoletoFCFortesFr::Orientacoes() const { return Linhas(Banco().OrientacoesBanco); }

std::string TRUDaBoletoFCFortesFr::NossoNumero(TRUDaTitulo& t) const { return Banco().MontarCampoNossoNumero(t); }
std::string TRUDaBoletoFCFortesFr::CodigoCedente(TRUDaTitulo& t) const { return Banco().MontarCampoCodigoCedente(t); }
std::string TRUDaBoletoFCFortesFr::Carteira(TRUDaTitulo& t) const { return Banco().MontarCampoCarteira(t); }
// The code is checked before it is handed out. No result is read from the check, so only an
// exception thrown there keeps a code from being used.
std::string TRUDaBoletoFCFortesFr::CodigoBarras(TRUDaTitulo& t) const {
  const std::string codigo = Banco().MontarCodigoBarras(t);
  Banco().ConferirCodigoBarras(codigo);
  return codigo;
}
// Builds the barcode again instead of taking one from the caller, so the typed line and the bars
// both derive from the same title data and pass the same check.
std::string TRUDaBoletoFCFortesFr::LinhaDigitavel(TRUDaTitulo& t) const {
  return Banco().MontarLinhaDigitavel(CodigoBarras(t), &t);
}

// Visibility is set both ways for each title, because the element is reused: one title without Pix
// data must not hide the code of the next.
void TRUDaBoletoFCFortesFr::DesenharQRCodePix(report::Barcode& imagem, TRUDaTitulo& t) {
  const std::string emv = t.QrCode().emv;
  imagem.visible = !Trim(emv).empty();
  imagem.data = imagem.visible ? emv : std::string();
}

bool TRUDaBoletoFCFortesFr::CIPVisivel() const {
  const TRUDaTipoCobranca tc = Boleto().Banco().TipoCobranca();
  return tc == TRUDaTipoCobranca::cobBradesco || tc == TRUDaTipoCobranca::cobBradescoSICOOB;
}

}  // namespace boleto
