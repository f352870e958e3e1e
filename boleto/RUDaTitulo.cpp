/*
 * Fills and checks the data of a bank slip: the assignor, one title with its payer, and the PIX
 * code. Setters normalise or test a value before storing it, often against widths and codes read
 * from the owner's bank class, so a rejected value raises and leaves the old one. One shared
 * routine keeps due date, term date and day count in step. Rarely used groups are allocated on
 * first non-const access, while const reads share an empty object. Printing and e-mailing pass the
 * title's position in the owner's list to the owner.
 */
#include "boleto/RUDaTitulo.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaPIXBRCode.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

// --- assignor ------------------------------------------------------------------------

namespace {

// A whole number zero-filled to `largura`; any other text unchanged.
std::string preencherNumero(const std::string& v, int largura) {
  std::string t = Trim(v);
  if (!IsInteger(t)) return v;
  std::int64_t n = StrToIntDef(t, 0);
  // Zero also stands for a number too large to convert, so that text is returned as given.
  // Otherwise leading zeros go before padding: "0123" at width 5 becomes "00123".
  if (n == 0) return v;
  std::string s = std::to_string(n);
  if (largura <= 0) return s;
  return PadLeft(s, static_cast<std::size_t>(largura), '0');
}

}  // namespace

// The width is read at this call; nothing here pads the stored text again if the bank changes.
void TRUDaCedente::SetAgencia(const std::string& v) {
  if (v == agencia_) return;
  agencia_ = preencherNumero(v, owner_.Banco().BancoClass().TamanhoAgencia);
}

void TRUDaCedente::SetConta(const std::string& v) {
  if (v == conta_) return;
  conta_ = preencherNumero(v, owner_.Banco().BancoClass().TamanhoConta);
}

void TRUDaCedente::SetCNPJCPF(const std::string& v) {
  if (v == cnpjcpf_) return;
  // Digits, and the letters of an alphanumeric CNPJ.
  std::string d = fiscal::DocumentoSemMascara(v);
  if (d.empty()) {
    cnpjcpf_.clear();
    return;
  }
  // Eleven characters are taken as a CPF even for a legal entity. With pFisica a longer text is
  // cut to its last 11, and a shorter one is zero-filled before validation.
  bool cpf = TipoInscricao == TRUDaPessoaCedente::pFisica || d.size() == 11;
  if (cpf) {
    std::string n = PadLeft(Right(d, 11), 11, '0');
    if (!fiscal::ValidarCPF(n).empty()) throw ERUDaBoletoException("CPF inválido.");
    cnpjcpf_ = n.substr(0, 3) + "." + n.substr(3, 3) + "." + n.substr(6, 3) + "-" + n.substr(9, 2);
  } else {
    std::string n = PadLeft(Right(d, 14), 14, '0');
    if (!fiscal::ValidarCNPJ(n).empty()) throw ERUDaBoletoException("CNPJ inválido.");
    cnpjcpf_ = n.substr(0, 2) + "." + n.substr(2, 3) + "." + n.substr(5, 3) + "/" + n.substr(8, 4) + "-" +
               n.substr(12, 2);
  }
}

// --- occurrence ----------------------------------------------------------------------

std::string TRUDaOcorrencia::Descricao() const {
  return owner_.RUDaBoleto().Banco().BancoClass().TipoOcorrenciaToDescricao(Tipo);
}

std::string TRUDaOcorrencia::CodigoBanco() const {
  return owner_.RUDaBoleto().Banco().BancoClass().TipoOcorrenciaToCod(Tipo);
}

// --- PIX code ------------------------------------------------------------------------

void TRUDaBoletoPIXQRCode::PIXQRCodeDinamico(const std::string& AURL, const std::string& ATXID,
                                              TRUDaTitulo& ATitulo) {
  if (AURL.empty() || ATXID.empty()) throw ERUDaBoletoException("URL e TXID é obrigatório!");
  TRUDaPIXQRCodeDinamico pix;
  pix.IgnoreErrors = true;
  TRUDaCedente& cedente = ATitulo.RUDaBoleto().Cedente();
  pix.SetMerchantName(cedente.Nome);
  pix.SetMerchantCity(cedente.Cidade);
  // Only the digits of the postal code count: a formatted "01310-100" keeps all eight.
  pix.SetPostalCode(PadLeft(Digits(cedente.CEP), 8, '0'));
  pix.SetURL(AURL);
  url = AURL;
  txId = ATXID;
  emv = pix.AsString();
}

// --- title ---------------------------------------------------------------------------

int DiasUteisEntre(const rtl::Date& from, const rtl::Date& to) {
  // Starts the day after `from`; only weekends are skipped. Friday to the next Tuesday gives 2:
  // Monday and Tuesday.
  int n = 0;
  for (std::int64_t s = DaySerial(from) + 1; s <= DaySerial(to); ++s)
    if (!IsWeekend(rtl::Date::fromSerial(s))) ++n;
  return n;
}

rtl::Date ProximoDiaUtil(const rtl::Date& d) {
  rtl::Date r = d;
  while (IsWeekend(r)) r = r.addDays(1);
  return r;
}

// The assignor's defaults are copied at creation, so later changes to the assignor do not reach
// this title. The payment place is a shared pointer and must not be null, since LocalPagamento()
// dereferences it.
TRUDaTitulo::TRUDaTitulo(TRUDaBoleto& owner)
    : owner_(owner), localPagamento_(owner.Banco().LocalPagamentoCompartilhado()) {
  DataProcessamento = owner.Hoje();
  CarteiraEnvio = owner.Cedente().ResponEmissao == TRUDaResponEmissao::tbCliEmite
                      ? TRUDaCarteiraEnvio::tceCedente
                      : TRUDaCarteiraEnvio::tceBanco;
  CaracTitulo = owner.Cedente().CaracTitulo;
}

namespace {

// Keeps a protest (or negativação) date and its day count consistent with the due date.
void atualizarPrazo(const rtl::Date& vencimento, rtl::Date& data, int& dias, TRUDaTipoDiasIntrucao tipo) {
  if (data.isNull() && dias <= 0) return;  // no term to keep (as for the titles of a return)
  // Without a due date neither value can be derived; what was given waits for SetVencimento.
  if (DaySerial(vencimento) <= 0) return;
  // A date already present wins and the count is recalculated from it. Five running days after 10
  // March give 15 March; moving the due date to 12 March keeps 15 March and makes the count 3. A
  // setter whose count must win clears the date first.
  if (DaySerial(data) > 0) {
    if (tipo == TRUDaTipoDiasIntrucao::diUteis)
      dias = DiasUteisEntre(vencimento, data);
    else
      dias = static_cast<int>(std::llabs(DaysBetween(vencimento, data)));
  } else if (dias > 0) {
    // Stepping over weekends matches the count in DiasUteisEntre: 2 days after a Friday pass
    // through Monday and end on Tuesday.
    if (tipo == TRUDaTipoDiasIntrucao::diUteis) {
      rtl::Date d = vencimento;
      for (int i = 0; i < dias; ++i) d = ProximoDiaUtil(d.addDays(1));
      data = d;
    } else {
      data = vencimento.addDays(dias);
    }
  }
}

rtl::Date ajustarDiaUtil(const rtl::Date& v, TRUDaTipoDiasIntrucao tipo) {
  if (tipo == TRUDaTipoDiasIntrucao::diUteis && DaySerial(v) > 0) return ProximoDiaUtil(v);
  return v;
}

}  // namespace

void TRUDaTitulo::AtualizaDadosProtesto() {
  atualizarPrazo(vencimento_, dataProtesto_, diasDeProtesto_, tipoDiasProtesto_);
}

void TRUDaTitulo::AtualizaDadosNegativacao() {
  atualizarPrazo(vencimento_, dataNegativacao_, diasDeNegativacao_, tipoDiasNegativacao_);
}

void TRUDaTitulo::SetVencimento(const rtl::Date& v) {
  if (v == vencimento_) return;
  vencimento_ = v;
  AtualizaDadosProtesto();
  AtualizaDadosNegativacao();
}

// The old date is cleared because atualizarPrazo would otherwise recalculate the count from it and
// lose `v`. A count of zero leaves no term.
void TRUDaTitulo::SetDiasDeProtesto(int v) {
  if (v == diasDeProtesto_) return;
  diasDeProtesto_ = v;
  dataProtesto_ = {};
  AtualizaDadosProtesto();
}

// The count is zeroed so that an empty date removes the term; leftover days would rebuild the
// date. For a given date, the count stays 0 until a due date is known.
void TRUDaTitulo::SetDataProtesto(const rtl::Date& v) {
  if (v == dataProtesto_) return;
  dataProtesto_ = ajustarDiaUtil(v, tipoDiasProtesto_);
  diasDeProtesto_ = 0;
  AtualizaDadosProtesto();
}

// A positive count rebuilds the date under the new kind: 2 running days after a Friday give
// Sunday, and switching to business days gives Tuesday.
void TRUDaTitulo::SetTipoDiasProtesto(TRUDaTipoDiasIntrucao v) {
  if (v == tipoDiasProtesto_) return;
  tipoDiasProtesto_ = v;
  if (diasDeProtesto_ > 0) dataProtesto_ = {};
  AtualizaDadosProtesto();
}

void TRUDaTitulo::SetDiasDeNegativacao(int v) {
  if (v == diasDeNegativacao_) return;
  diasDeNegativacao_ = v;
  dataNegativacao_ = {};
  AtualizaDadosNegativacao();
}

void TRUDaTitulo::SetDataNegativacao(const rtl::Date& v) {
  if (v == dataNegativacao_) return;
  dataNegativacao_ = ajustarDiaUtil(v, tipoDiasNegativacao_);
  diasDeNegativacao_ = 0;
  AtualizaDadosNegativacao();
}

void TRUDaTitulo::SetTipoDiasNegativacao(TRUDaTipoDiasIntrucao v) {
  if (v == tipoDiasNegativacao_) return;
  tipoDiasNegativacao_ = v;
  if (diasDeNegativacao_ > 0) dataNegativacao_ = {};
  AtualizaDadosNegativacao();
}

void TRUDaTitulo::SetNossoNumero(const std::string& v) {
  const std::string d = Digits(v);
  // The limit may depend on the carteira and the Convenio, so set both before this number.
  const int maximo = owner_.Banco().BancoClass().CalcularTamMaximoNossoNumero(carteira_, d, owner_.Cedente().Convenio);
  // This test also keeps the subtraction below from wrapping. With a limit of 11, "1234" becomes
  // "00000001234", and a text without digits becomes eleven zeros.
  if (static_cast<int>(d.size()) > maximo)
    throw ERUDaBoletoException("Tamanho Máximo do Nosso Número é: " + std::to_string(maximo));
  // The digits zero-filled on the left to the bank's size, made in place.
  nossoNumero_.assign(static_cast<std::size_t>(maximo) - d.size(), '0');
  nossoNumero_ += d;
}

void TRUDaTitulo::SetCarteira(const std::string& v) {
  if (v == carteira_) return;
  // A positive whole number (blanks around it and a sign allowed) is written without its
  // leading zeros and zero-filled to the bank's width, cut to it when longer; any other
  // text is kept as given.
  const std::int64_t n = StrToIntDef(v, 0);
  if (n <= 0) {
    carteira_ = v;
    return;
  }
  // A positive int64 has at most 19 digits; to_chars writes no terminator, hence the explicit
  // length.
  char texto[20];
  const std::size_t len = static_cast<std::size_t>(std::to_chars(texto, texto + sizeof texto, n).ptr - texto);
  const int largura = owner_.Banco().BancoClass().TamanhoCarteira;
  if (largura <= 0) {
    carteira_.assign(texto, len);
  } else if (len >= static_cast<std::size_t>(largura)) {
    // Keeps the leftmost digits: 1234 at width 2 becomes "12". Below, 9 at width 3 becomes "009".
    carteira_.assign(texto, static_cast<std::size_t>(largura));
  } else {
    carteira_.assign(static_cast<std::size_t>(largura) - len, '0');
    carteira_.append(texto, len);
  }
}

void TRUDaTitulo::SetCodigoMora(const std::string& v) {
  // CodigoMora() reads through the const accessor, so setting the current value again creates no
  // group.
  if (v == CodigoMora()) return;
  const std::string& aceitos = owner_.Banco().BancoClass().CodigosMoraAceitos;
  // The accepted codes are one text searched for `v`; an empty `v` needs its own test because find
  // would report it at position 0.
  if (v.empty() || aceitos.find(v) == std::string::npos)
    throw ERUDaBoletoException("Código de Mora/Juros informado não é permitido para este banco!");
  Envio().codigoMora = v;
}

void TRUDaTitulo::SetCodigoGeracao(const std::string& v) {
  if (v == CodigoGeracao()) return;
  const std::string& aceitos = owner_.Banco().BancoClass().CodigosGeracaoAceitos;
  if (v.empty() || aceitos.find(v) == std::string::npos) throw ERUDaBoletoException("Código de Geração Inválido!");
  Envio().codigoGeracao = v;
}

namespace {
bool carne(TRUDaBoleto& b) {
  return b.RUDaBoletoFC() != nullptr && b.RUDaBoletoFC()->LayOut == TRUDaBolLayOut::lCarne;
}
}  // namespace

// For a carnê the total must be set first: it starts at 0, so SetParcela(1) would raise. After
// SetTotalParcelas(12), 12 itself is accepted.
void TRUDaTitulo::SetParcela(int v) {
  if (carne(owner_) && TotalParcelas() < v)
    throw ERUDaBoletoException("Numero da Parcela Atual deve ser menor que o Total de Parcelas do Carnê");
  Envio().parcela = v;
}

void TRUDaTitulo::SetTotalParcelas(int v) {
  if (carne(owner_) && v < Parcela())
    throw ERUDaBoletoException("Numero da Parcela Atual deve ser menor ou igual o Total de Parcelas do Carnê");
  Envio().totalParcelas = v;
}

namespace {
// A group of a title kept apart until first used: read through a const title, an absent
// group is an empty one of the same type (never created); the other accessor makes it.
template <class T>
const T& GrupoOuVazio(const std::unique_ptr<T>& grupo) {
  // One empty object per type serves all readers. A reference to it does not follow a group
  // created later, so read again after filling.
  static const T vazio;
  return grupo ? *grupo : vazio;
}
template <class T>
T& GrupoCriado(std::unique_ptr<T>& grupo) {
  if (!grupo) grupo = std::make_unique<T>();
  return *grupo;
}
}  // namespace

TRUDaBoletoRetornoWS& TRUDaTitulo::RetornoWeb() { return GrupoCriado(retornoWeb_); }

TRUDaBoletoPIXQRCode& TRUDaTitulo::QrCode() {
  GrupoCriado(qrCode_);
  // Tests retornoWeb_ itself because RetornoWeb() would create an answer. While emv is empty, each
  // call copies all three values again, which picks up a later answer.
  if (qrCode_->emv.empty() && retornoWeb_) {
    const auto& ret = retornoWeb_->DadosRet.TituloRet;
    qrCode_->emv = ret.EMV;
    qrCode_->url = ret.URL;
    qrCode_->txId = ret.TxId;
  }
  return *qrCode_;
}

const TRUDaTitulo::TEnvio& TRUDaTitulo::Envio() const { return GrupoOuVazio(envio_); }

TRUDaTitulo::TEnvio& TRUDaTitulo::Envio() { return GrupoCriado(envio_); }

const TRUDaSacado& TRUDaTitulo::Sacado() const { return GrupoOuVazio(sacado_); }

// A non-const title selects this overload even for a plain read, which then creates the payer.
TRUDaSacado& TRUDaTitulo::Sacado() { return GrupoCriado(sacado_); }

const TRUDaTituloAdicionais& TRUDaTitulo::Adicionais() const { return GrupoOuVazio(adicionais_); }

TRUDaTituloAdicionais& TRUDaTitulo::Adicionais() { return GrupoCriado(adicionais_); }

// Written out because a unique_ptr cannot be copied; the guarantor is duplicated. A field added to
// the class must be added here, or copies lose it.
TRUDaSacado::TRUDaSacado(const TRUDaSacado& o)
    : Pessoa(o.Pessoa), NomeSacado(o.NomeSacado), CNPJCPF(o.CNPJCPF), Logradouro(o.Logradouro), Numero(o.Numero),
      Complemento(o.Complemento), Bairro(o.Bairro), Cidade(o.Cidade), UF(o.UF), CEP(o.CEP), Email(o.Email),
      Fone(o.Fone), Mensagem(o.Mensagem),
      avalista_(o.avalista_ ? std::make_unique<TRUDaSacadoAvalista>(*o.avalista_) : nullptr) {}

TRUDaSacado& TRUDaSacado::operator=(const TRUDaSacado& o) {
  // An exception while copying leaves this payer untouched. The temporary selects the move
  // assignment; without that one, this line would call itself.
  if (this != &o) *this = TRUDaSacado(o);
  return *this;
}

const TRUDaSacadoAvalista& TRUDaSacado::SacadoAvalista() const { return GrupoOuVazio(avalista_); }

TRUDaSacadoAvalista& TRUDaSacado::SacadoAvalista() { return GrupoCriado(avalista_); }

void TRUDaTitulo::CarregaLogoEmp(std::string& picture) const {
  std::error_code ec;
  const std::string& logo = Adicionais().ArquivoLogoEmp;
  // The error code makes the file test report failure instead of throwing; `picture` then keeps
  // its content.
  if (logo.empty() || !std::filesystem::is_regular_file(logo, ec)) return;
  std::ifstream in(logo, std::ios::binary);
  if (!in) return;
  picture.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {
int posicaoParaImprimir(TRUDaTitulo& t) {
  TRUDaBoleto& b = t.RUDaBoleto();
  // EnviarEmail dereferences the front end after this call and relies on this test.
  if (!b.RUDaBoletoFC()) throw ERUDaBoletoException("Nenhum componente \"RUDaBoletoFC\" associado");
  if (b.ListadeBoletos().Empty()) throw ERUDaBoletoException("Nenhum Título encontrado na Lista de Boletos");
  return b.ListadeBoletos().IndexOf(&t);
}
}  // namespace

void TRUDaTitulo::Imprimir() { owner_.Imprimir(posicaoParaImprimir(*this)); }
void TRUDaTitulo::Imprimir(std::ostream& AStream) { owner_.Imprimir(posicaoParaImprimir(*this), AStream); }
std::string TRUDaTitulo::GerarPDF() { return owner_.GerarPDF(posicaoParaImprimir(*this)); }
void TRUDaTitulo::GerarPDF(std::ostream& AStream) { owner_.GerarPDF(posicaoParaImprimir(*this), AStream); }

void TRUDaTitulo::EnviarEmail(const std::string& sPara, const std::string& sAssunto,
                              const std::vector<std::string>* sMensagem, bool EnviaPDF,
                              const std::vector<std::string>* sCC, const std::vector<std::string>* Anexos) {
  const int posicao = posicaoParaImprimir(*this);
  if (!owner_.MAIL()) throw ERUDaBoletoException("Nenhum componente \"RUDaMail\" associado");
  TRUDaBoletoFCClass& fc = *owner_.RUDaBoletoFC();
  fc.IndiceImprimirIndividual = posicao;
  // The destructor sets the index back to -1 whether the mail succeeds or raises, so this title's
  // position does not linger in the front end.
  struct Voltar {
    TRUDaBoletoFCClass& fc;
    ~Voltar() { fc.IndiceImprimirIndividual = -1; }
  } voltar{fc};
  owner_.EnviarEmail(sPara, sAssunto, sMensagem, EnviaPDF, sCC, Anexos);
}

}  // namespace boleto
