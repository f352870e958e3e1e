// The slip component's INI batch interface: configuration, titles and the online query
// filter read from an INI text or file; configuration and return outcome written back.
// Numbers are decimal, enumerations their position, Booleans 1/0, fractions and dates
// in the Brazilian formats, multi-line texts joined with "|". The web-service client
// secret and user key are written sealed; a legacy clear value is still read.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "boleto/RUDaBoleto.h"
#include "fiscal/util/ValidadorDocumento.h"
#include "platform/ini/ini.h"
#include "platform/rtl/format.h"
#include "platform/secrets/secrets.h"

namespace boleto {
namespace {

namespace fs = std::filesystem;

const char* const kBancoNaoDefinido = "Banco não definido ou não implementado no RUDaBoleto!";

// Reads the bytes as they are, with no line-end or code page conversion. A file that cannot be
// opened gives an empty string rather than an exception, so both callers test that the file exists
// first.
std::string lerArquivo(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

void gravarArquivo(const fs::path& p, const std::string& texto) {
  // Binary mode writes the line ends exactly as they are in the text. The old content is dropped
  // on opening, so it is lost even when the write then fails.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << texto;
  // Closing before the test pushes out the buffered bytes, so a failure that shows up only at that
  // point, such as a full disk, still raises the exception.
  out.close();
  if (!out) throw ERUDaBoletoException("Não foi possível gravar o arquivo: " + p.string());
}

// Checks the byte pattern only: each lead byte announces how many bytes follow, and each of those
// must start with the bits 10. LerArqIni uses the answer to tell UTF-8 files from ANSI ones; plain
// ASCII and empty text pass.
bool utf8Valido(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    // Following bytes expected, or -1 for a byte that cannot lead. In ANSI "São" followed by more
    // text, the byte 0xE3 shifted by 4 is 14, so n is 2; the next byte, 0x6F, has top bits 01 and
    // fails the loop below, so the text is not taken as UTF-8.
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // Refuses a sequence cut off by the end of the text. With size 5 and i = 4, a lead byte with n
    // = 1 compares 5 >= 5 and fails, while a single byte compares 4 >= 6 and passes.
    if (n < 0 || i + n >= s.size() + (n == 0)) return false;
    for (int k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += n + 1;
  }
  return true;
}

// A value on one line: each line break becomes "|".
std::string umaLinha(const std::string& v) {
  std::string r;
  for (std::size_t i = 0; i < v.size(); ++i) {
    // The CR of a CR LF pair is skipped and its LF gives the bar, so "a\r\nb" becomes "a|b" and
    // not "a||b". A lone CR or LF gives a bar too.
    if (v[i] == '\r' && i + 1 < v.size() && v[i + 1] == '\n') continue;
    r += (v[i] == '\r' || v[i] == '\n') ? '|' : v[i];
  }
  return r;
}

// "\xNN" in an INI text stands for the byte NN.
std::string decodificarHex(const std::string& s) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The length test keeps the two digit reads inside the text. Anything that is not a complete
    // escape is copied unchanged, backslash included.
    if (s[i] == '\\' && i + 3 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X') && hex(s[i + 2]) >= 0 &&
        hex(s[i + 3]) >= 0) {
      // For "\x41" the digits are 4 and 1, giving 4 * 16 + 1 = 65, the letter A.
      r += static_cast<char>(hex(s[i + 2]) * 16 + hex(s[i + 3]));
      // Moves to the second digit; the loop's own increment then steps past it.
      i += 3;
    } else {
      r += s[i];
    }
  }
  return r;
}

// Splits what umaLinha or a Join with "|" put on one line. Empty parts are kept, so "a||b" gives
// three lines and "a|" gives two, the last one empty; only an empty text gives no lines at all.
std::vector<std::string> linhasDeBarras(const std::string& s) {
  std::vector<std::string> r;
  if (s.empty()) return r;
  std::size_t pos = 0;
  while (true) {
    auto fim = s.find('|', pos);
    r.push_back(s.substr(pos, fim == std::string::npos ? std::string::npos : fim - pos));
    if (fim == std::string::npos) break;
    pos = fim + 1;
  }
  return r;
}

// Typed reads with the key's default for an absent key or an unreadable value.
class Leitor {
 public:
  // The INI object is held by reference and must outlive the reader; the section name is the
  // reader's own copy.
  Leitor(const ini::IniFile& ini, std::string secao) : ini_(ini), secao_(std::move(secao)) {}

  bool tem(const std::string& k) const { return ini_.valueExists(secao_, k); }
  std::string texto(const std::string& k, const std::string& def = {}) const {
    return ini_.readString(secao_, k, def);
  }
  std::int64_t inteiro(const std::string& k, std::int64_t def) const {
    if (!tem(k)) return def;
    return rtl::StrToInt64Def(texto(k), def);
  }
  // Read through the integer, so any non-zero number is true. A word such as "true" is not a
  // number and gives the default.
  bool booleano(const std::string& k, bool def) const { return inteiro(k, def ? 1 : 0) != 0; }
  double fracao(const std::string& k, double def) const {
    if (!tem(k)) return def;
    return rtl::StrToFloatDef(texto(k), def);
  }
  rtl::Decimal dinheiro(const std::string& k, rtl::Decimal def) const {
    return tem(k) ? rtl::Decimal::parseIni(texto(k)).value_or(def) : def;
  }
  rtl::Date data(const std::string& k, const rtl::Date& def) const {
    if (!tem(k)) return def;
    auto d = rtl::TryStrToDate(Trim(texto(k)));
    if (!d) return def;
    return FromDaySerial(d->serial());  // 30/12/1899 is the unset date
  }
  template <class E>
  E enumeracao(const std::string& k, E def) const {
    // The default travels as its position, so an absent or unreadable key comes back to `def`
    // through the same range test.
    std::int64_t v = inteiro(k, static_cast<int>(def));
    // Keeps the cast below inside the enumeration: with three values, positions 0 to 2 are
    // accepted and 3 or -1 gives the default.
    if (v < 0 || v >= EnumCount<E>()) return def;
    return static_cast<E>(v);
  }
  // A secret: sealed text is opened (nothing when it does not open with this
  // installation's key), a legacy clear value is taken as it stands.
  std::string segredo(const std::string& k, const std::string& def) const {
    if (!tem(k)) return def;
    std::string v = texto(k);
    return secrets::isSealed(v) ? secrets::open(v).value_or("") : v;
  }

 private:
  const ini::IniFile& ini_;
  std::string secao_;
};

// The writing side of Leitor::enumeracao: the position as a decimal number. Reordering an
// enumeration or inserting a value in its middle changes the meaning of INI files already written.
template <class E>
std::string pos(E v) {
  return std::to_string(static_cast<int>(v));
}
std::string b01(bool v) { return v ? "1" : "0"; }
std::string dataIni(const rtl::Date& d) { return FormatDate(d, "dd/mm/yyyy"); }
std::string dinheiroIni(rtl::Decimal v) { return v.shortest(); }

// Sealed form of a secret; an empty value stays empty.
std::string selar(const std::string& v) { return v.empty() ? v : secrets::seal(v); }

// Most keys pass the assignor's present value as the default, so a partial section changes just
// the keys it holds. A key added here should follow the same pattern unless its absence is meant
// to reset the field.
void lerCedente(const ini::IniFile& ini, TRUDaCedente& c, TRUDaBoletoFCClass* fc) {
  Leitor l(ini, "Cedente");
  // TipoPessoa is the fallback for TipoInscricao, and only the value 0 selects pFisica. With
  // neither key present the result is pJuridica, whatever the assignor held before.
  std::int64_t tipoPessoa = l.inteiro("TipoPessoa", 1);
  c.TipoInscricao = l.inteiro("TipoInscricao", tipoPessoa) == 0 ? TRUDaPessoaCedente::pFisica
                                                                : TRUDaPessoaCedente::pJuridica;
  c.Nome = l.texto("Nome", c.Nome);
  c.FantasiaCedente = l.texto("FantasiaCedente", c.FantasiaCedente);
  c.SetCNPJCPF(l.texto("CNPJCPF", c.CNPJCPF()));
  c.Logradouro = l.texto("Logradouro", c.Logradouro);
  c.NumeroRes = l.texto("Numero", c.NumeroRes);
  c.Bairro = l.texto("Bairro", c.Bairro);
  c.Cidade = l.texto("Cidade", c.Cidade);
  c.CEP = l.texto("CEP", c.CEP);
  c.Complemento = l.texto("Complemento", c.Complemento);
  c.UF = l.texto("UF", c.UF);
  c.Telefone = l.texto("Telefone", c.Telefone);
  c.CodigoCedente = l.texto("CodigoCedente", c.CodigoCedente);
  c.Modalidade = l.texto("MODALIDADE", c.Modalidade);
  c.CodigoTransmissao = l.texto("CODTRANSMISSAO", c.CodigoTransmissao);
  c.Convenio = l.texto("CONVENIO", c.Convenio);
  c.CaracTitulo = l.enumeracao("CaracTitulo", c.CaracTitulo);
  c.TipoCarteira = l.enumeracao("TipoCarteira", c.TipoCarteira);
  // Counted from 0 here (0 traditional, 1 book-entry); other values keep the kind.
  std::int64_t tipoDoc = l.inteiro("TipoDocumento", -1);
  if (tipoDoc == 0 || tipoDoc == 1) c.TipoDocumento = static_cast<std::uint8_t>(tipoDoc + 1);
  c.DigitoVerificadorAgenciaConta = l.texto("DigitoVerificadorAgenciaConta", c.DigitoVerificadorAgenciaConta);
  c.IdentDistribuicao = l.enumeracao("IdentDistribuicao", c.IdentDistribuicao);
  c.Operacao = l.texto("Operacao", c.Operacao);
  // The two PIX keys do not fall back to the present values: a section without them clears the key
  // and sets its type to tchNenhuma.
  c.PIX.Chave = l.texto("PIX.Chave");
  c.PIX.TipoChavePIX = l.enumeracao("PIX.TipoChavePIX", TRUDaPIXTipoChave::tchNenhuma);
  // The slip layout lives in the front end, so the key is ignored when none is linked at the time
  // of reading.
  if (fc) fc->LayOut = l.enumeracao("LAYOUTBOL", fc->LayOut);
  c.ResponEmissao = l.enumeracao("RespEmis", c.ResponEmissao);
}

// Applies the component's own flags first, then chooses the bank, then writes the settings that
// belong to the chosen bank. The flags are already changed when an undefined bank raises the
// exception.
void lerBanco(const ini::IniFile& ini, TRUDaBoleto& b) {
  Leitor l(ini, "Banco");
  std::int64_t numero = l.inteiro("Numero", 0);
  std::int64_t tipoCobranca = l.inteiro("TipoCobranca", 0);
  // IndiceRUDa wins over TipoCobranca, which serves as its default. The number is a position in
  // TRUDaTipoCobranca, not the bank's number.
  std::int64_t indice = l.inteiro("IndiceRUDa", tipoCobranca);
  std::int64_t correspondente = l.inteiro("NumeroCorrespondente", 0);
  std::int64_t versaoArquivo = l.inteiro("VersaoArquivo", 0);
  std::int64_t versaoLote = l.inteiro("VersaoLote", 0);

  if (l.tem("PrefixArqRemessa")) b.PrefixArqRemessa = l.texto("PrefixArqRemessa");
  if (l.tem("Homologacao")) b.Homologacao = l.booleano("Homologacao", b.Homologacao);
  if (l.tem("ImprimirMensagemPadrao")) b.ImprimirMensagemPadrao = l.booleano("ImprimirMensagemPadrao", b.ImprimirMensagemPadrao);
  if (l.tem("LeCedenteRetorno")) b.LeCedenteRetorno = l.booleano("LeCedenteRetorno", b.LeCedenteRetorno);
  if (l.tem("LerNossoNumeroCompleto")) b.LerNossoNumeroCompleto = l.booleano("LerNossoNumeroCompleto", b.LerNossoNumeroCompleto);
  if (l.tem("RemoveAcentosArqRemessa")) b.RemoveAcentosArqRemessa = l.booleano("RemoveAcentosArqRemessa", b.RemoveAcentosArqRemessa);
  // The 0 stands for the 240 layout and any other number for the 400 one, the same coding
  // GravarArqIni writes. An absent key leaves the layout alone.
  if (l.tem("CNAB"))
    b.LayoutRemessa = l.inteiro("CNAB", 1) == 0 ? TRUDaLayoutRemessa::c240 : TRUDaLayoutRemessa::c400;

  // A valid position decides the bank directly; the bank number is looked up only when the
  // position is below 1. With Numero=1 and no index, GetTipoCobranca finds the kind; a position
  // past the end of the enumeration leaves the present bank in place, even when Numero is given.
  if (indice >= 1 && indice < EnumCount<TRUDaTipoCobranca>())
    b.Banco().SetTipoCobranca(static_cast<TRUDaTipoCobranca>(indice));
  else if (indice < 1 && numero > 0)
    b.Banco().SetTipoCobranca(b.GetTipoCobranca(static_cast<int>(numero), ""));
  // The test compares the bank's display name, so this text and the one in lerTitulos must match
  // the name that the undefined bank returns.
  if (Trim(b.Banco().Nome()) == "Não definido") throw ERUDaBoletoException(kBancoNaoDefinido);

  // Taken after the choice above, so that the settings below go to the bank just selected and not
  // to the earlier one.
  TRUDaBancoClass& bc = b.Banco().BancoClass();
  std::string local = l.texto("LocalPagamento");
  if (!local.empty()) b.Banco().SetLocalPagamento(local);
  std::string orientacoes = l.texto("OrientacoesBanco");
  // An empty or absent text keeps the bank's own instructions; otherwise each part between bars
  // becomes a line and the whole list is replaced.
  if (!orientacoes.empty()) bc.OrientacoesBanco = linhasDeBarras(orientacoes);
  bc.CasasDecimaisMoraJuros = static_cast<int>(l.inteiro("CasasDecimaisMoraJuros", bc.CasasDecimaisMoraJuros));
  bc.DensidadeGravacao = l.texto("DensidadeGravacao", bc.DensidadeGravacao);
  b.Banco().CIP = l.texto("CIP", b.Banco().CIP);
  // A correspondent number is accepted but each bank keeps its own.
  (void)correspondente;
  // Zero means not given: the versions the bank class already holds are kept for zero, negative or
  // absent values.
  if (versaoArquivo > 0) bc.LayoutVersaoArquivo = static_cast<int>(versaoArquivo);
  if (versaoLote > 0) bc.LayoutVersaoLote = static_cast<int>(versaoLote);
}

// Runs after lerCedente on the same assignor. The combined check digit can be given in either
// section, and the value in this one wins when both have it.
void lerConta(const ini::IniFile& ini, TRUDaCedente& c) {
  Leitor l(ini, "Conta");
  c.SetConta(l.texto("Conta", c.Conta()));
  c.ContaDigito = l.texto("DigitoConta", c.ContaDigito);
  c.SetAgencia(l.texto("Agencia", c.Agencia()));
  c.AgenciaDigito = l.texto("DigitoAgencia", c.AgenciaDigito);
  c.DigitoVerificadorAgenciaConta = l.texto("DigitoVerificadorAgenciaConta", c.DigitoVerificadorAgenciaConta);
}

void lerArquivos(const ini::IniFile& ini, TRUDaArquivos& a) {
  Leitor l(ini, "ARQUIVOS");
  a.LogRegistro = l.booleano("LogRegistro", a.LogRegistro);
  a.PathGravarRegistro = l.texto("PathGravarRegistro", a.PathGravarRegistro);
}

// Splits one section over two targets: the credentials go to the assignor's web-service data and
// the connection settings to the component's configuration.
void lerWebService(const ini::IniFile& ini, TRUDaCedenteWS& c, TRUDaWebService& ws) {
  Leitor l(ini, "WEBSERVICE");
  c.ClientID = l.texto("ClientID", c.ClientID);
  c.ClientSecret = l.segredo("ClientSecret", c.ClientSecret);
  c.KeyUser = l.segredo("KeyUser", c.KeyUser);
  c.Scope = l.texto("Scope", c.Scope);
  c.IndicadorPix = l.booleano("IndicadorPix", c.IndicadorPix);
  ws.Ambiente = l.enumeracao("Ambiente", ws.Ambiente);
  std::int64_t http = l.inteiro("SSLHttpLib", static_cast<int>(ws.SSLHttpLib));
  // Checked by hand against httpIndy as the highest accepted position, instead of through
  // enumeracao; a number outside the range keeps the present library.
  if (http >= 0 && http <= static_cast<int>(TSSLHttpLib::httpIndy)) ws.SSLHttpLib = static_cast<TSSLHttpLib>(http);
  if (l.tem("ArquivoCRT")) ws.ArquivoCRT = l.texto("ArquivoCRT");
  if (l.tem("ArquivoKEY")) ws.ArquivoKEY = l.texto("ArquivoKEY");
  if (l.tem("ArquivoPFX")) ws.ArquivoPFX = l.texto("ArquivoPFX");
}

// Reads the invoices of title number `p` from the sections "NFe1", "NFe1-1", "NFe1-2" and so on,
// for p = 1. Returns at once when neither of the first two exists.
void lerNFes(const ini::IniFile& ini, int p, TRUDaTitulo& t) {
  const std::string base = "NFe" + std::to_string(p);
  if (!ini.sectionExists(base) && !ini.sectionExists(base + "-1")) return;
  auto lerUma = [&](const std::string& secao) {
    Leitor l(ini, secao);
    std::string chave = l.texto("ChaveNFe");
    // Tested before the entry is created, so an ending section adds nothing to the title. A
    // missing section gives an empty key and ends the reading in the same way as "FIM".
    if (chave.empty() || chave == "FIM") return false;
    TRUDaDadosNFe& n = t.CriarNFeNaLista();
    n.ChaveNFe = chave;
    n.NumNFe = l.texto("NumNFe");
    n.ValorNFe = l.dinheiro("ValorNFe", rtl::Decimal());
    n.EmissaoNFe = l.data("EmissaoNFe", rtl::Date{});
    return true;
  };
  // The unnumbered section is one entry of its own, read once, before the numbered ones.
  if (ini.sectionExists(base)) lerUma(base);
  // The loop does its work in the condition and stops at the first number without a key, so the
  // numbering must have no gaps: with "-1" and "-3" present, just "-1" is read.
  for (int i = 1; lerUma(base + "-" + std::to_string(i)); ++i) {
  }
}

// Fills one new title from its section. `p` is the title's number and selects its invoice
// sections, even when the title itself comes from the unnumbered "Titulo". Some absent keys take a
// fixed value and others keep what the new title already holds, so check the default passed on
// each line before changing it.
void lerTitulo(const ini::IniFile& ini, const std::string& secao, int p, TRUDaBoleto& b) {
  Leitor l(ini, secao);
  const rtl::Date hoje = rtl::Date::today();
  // The title joins the list before its fields are read, so an exception raised further down
  // leaves it there partly filled.
  TRUDaTitulo& t = b.CriarTituloNaLista();
  auto mensagem = linhasDeBarras(l.texto("Mensagem"));
  auto detalhamento = linhasDeBarras(l.texto("Detalhamento"));
  auto informativo = linhasDeBarras(l.texto("Informativo"));
  // The enumerations read here fall back to fixed values, not to what the new title holds, so an
  // absent or out-of-range key gives a known result.
  t.Aceite = l.enumeracao("Aceite", TRUDaAceiteTitulo::atNao);
  t.Sacado().Pessoa = l.enumeracao("Sacado.Pessoa", TRUDaPessoa::pOutras);
  t.OcorrenciaOriginal.Tipo = l.enumeracao("OcorrenciaOriginal.TipoOcorrencia", TRUDaTipoOcorrencia::toRemessaRegistrar);
  t.SetTipoDiasProtesto(l.enumeracao("TipoDiasProtesto", TRUDaTipoDiasIntrucao::diCorridos));
  t.SetTipoDiasNegativacao(l.enumeracao("TipoDiasNegativacao", TRUDaTipoDiasIntrucao::diCorridos));
  t.Adicionais().TipoImpressao = l.enumeracao("TipoImpressao", TRUDaTipoImpressao::tipNormal);
  t.TipoDesconto = l.enumeracao("TipoDesconto", TRUDaTipoDesconto::tdNaoConcederDesconto);
  t.Adicionais().TipoDesconto2 = l.enumeracao("TipoDesconto2", TRUDaTipoDesconto::tdNaoConcederDesconto);
  t.Adicionais().TipoDesconto3 = l.enumeracao("TipoDesconto3", TRUDaTipoDesconto::tdNaoConcederDesconto);
  t.CarteiraEnvio = l.enumeracao("CarteiraEnvio", TRUDaCarteiraEnvio::tceCedente);
  t.MultaValorFixo = l.booleano("MultaValorFixo", false);
  t.Adicionais().CodigoNegativacao = l.enumeracao("CodigoNegativacao", TRUDaCodigoNegativacao::cnNaoProtestar);
  std::string local = l.texto("LocalPagamento");
  // The due, document and processing dates default to today. The other dates default to the null
  // date, which leaves them unset.
  t.SetVencimento(l.data("Vencimento", hoje));
  t.DataDocumento = l.data("DataDocumento", hoje);
  t.DataProcessamento = l.data("DataProcessamento", hoje);
  t.DataAbatimento = l.data("DataAbatimento", {});
  t.DataDesconto = l.data("DataDesconto", {});
  t.Adicionais().DataDesconto2 = l.data("DataDesconto2", {});
  t.Adicionais().DataDesconto3 = l.data("DataDesconto3", {});
  t.DataMoraJuros = l.data("DataMoraJuros", {});
  t.DataMulta = l.data("DataMulta", {});
  t.SetDiasDeProtesto(static_cast<int>(l.inteiro("DiasDeProtesto", 0)));
  // The number of days has priority: a protest date in the INI is read only when the days are zero
  // or absent. The negativation pair below follows the same rule.
  if (t.DiasDeProtesto() == 0) t.SetDataProtesto(l.data("DataProtesto", {}));
  t.SetDiasDeNegativacao(static_cast<int>(l.inteiro("DiasDeNegativacao", 0)));
  if (t.DiasDeNegativacao() == 0) t.SetDataNegativacao(l.data("DataNegativacao", {}));
  t.DataBaixa = l.data("DataBaixa", {});
  t.Adicionais().DataLimitePagto = l.data("DataLimitePagto", {});
  // A blank text is not applied, so the title keeps the payment place it already has.
  if (!Trim(local).empty()) t.SetLocalPagamento(local);
  t.NumeroDocumento = l.texto("NumeroDocumento", t.NumeroDocumento);
  t.EspecieDoc = l.texto("Especie", t.EspecieDoc);
  t.SetCarteira(Trim(l.texto("Carteira")));
  t.SetNossoNumero(l.texto("NossoNumero"));
  t.SetValorDocumento(l.dinheiro("ValorDocumento", t.ValorDocumento()));
  TRUDaSacado& s = t.Sacado();
  s.NomeSacado = l.texto("Sacado.NomeSacado");
  s.Logradouro = l.texto("Sacado.Logradouro");
  s.Numero = l.texto("Sacado.Numero");
  s.Bairro = l.texto("Sacado.Bairro");
  s.Complemento = l.texto("Sacado.Complemento");
  s.Cidade = l.texto("Sacado.Cidade");
  s.UF = l.texto("Sacado.UF");
  // The payer's document is stored without its mask and the postal code as digits only, so either
  // form is accepted in the INI. The guarantor's fields further down are stored exactly as
  // written.
  s.CNPJCPF = fiscal::DocumentoSemMascara(l.texto("Sacado.CNPJCPF"));
  s.CEP = Digits(l.texto("Sacado.CEP"));
  s.Email = l.texto("Sacado.Email", s.Email);
  t.Adicionais().EspecieMod = l.texto("EspecieMod", t.Adicionais().EspecieMod);
  // Replaces the title's lines even when the key is absent, since the split of an empty text is an
  // empty list; the same holds for the two lists below.
  t.Mensagem = mensagem;
  t.Adicionais().Detalhamento = detalhamento;
  t.Adicionais().Informativo = informativo;
  t.Instrucao1 = l.texto("Instrucao1", t.Instrucao1);
  t.Instrucao2 = l.texto("Instrucao2", t.Instrucao2);
  t.Adicionais().Instrucao3 = l.texto("Instrucao3", t.Adicionais().Instrucao3);
  t.SetTotalParcelas(static_cast<int>(l.inteiro("TotalParcelas", t.TotalParcelas())));
  t.SetParcela(static_cast<int>(l.inteiro("Parcela", t.Parcela())));
  t.ValorAbatimento = l.dinheiro("ValorAbatimento", t.ValorAbatimento);
  t.ValorDesconto = l.dinheiro("ValorDesconto", t.ValorDesconto);
  t.Adicionais().ValorDesconto2 = l.dinheiro("ValorDesconto2", t.Adicionais().ValorDesconto2);
  t.Adicionais().ValorDesconto3 = l.dinheiro("ValorDesconto3", t.Adicionais().ValorDesconto3);
  t.ValorMoraJuros = l.dinheiro("ValorMoraJuros", t.ValorMoraJuros);
  t.ValorIOF = l.dinheiro("ValorIOF", t.ValorIOF);
  t.ValorOutrasDespesas = l.dinheiro("ValorOutrasDespesas", t.ValorOutrasDespesas);
  t.SeuNumero = l.texto("SeuNumero", t.SeuNumero);
  t.PercentualMulta = l.dinheiro("PercentualMulta", t.PercentualMulta);
  // An absent key passes the code "1" to the setter, and CodigoGeracao below passes "2"; the
  // values the new title holds are not consulted.
  t.SetCodigoMora(l.texto("CodigoMora", "1"));
  t.CodigoMoraJuros = l.enumeracao("CodigoMoraJuros", TRUDaCodigoJuros::cjIsento);
  t.SetCodigoGeracao(l.texto("CodigoGeracao", "2"));
  t.Adicionais().Competencia = l.texto("Competencia", t.Adicionais().Competencia);
  t.Adicionais().ArquivoLogoEmp = l.texto("ArquivoLogoEmp", t.Adicionais().ArquivoLogoEmp);
  t.Adicionais().Verso = l.booleano("Verso", false);
  // The guarantor belongs to this title's payer, so the reference stays tied to the title being
  // filled. Its text keys default to empty.
  TRUDaSacadoAvalista& a = s.SacadoAvalista();
  a.Pessoa = l.enumeracao("Sacado.SacadoAvalista.Pessoa", TRUDaPessoa::pOutras);
  const std::string av = "Sacado.SacadoAvalista.";
  a.NomeAvalista = l.texto(av + "NomeAvalista");
  a.CNPJCPF = l.texto(av + "CNPJCPF");
  a.Logradouro = l.texto(av + "Logradouro");
  a.Numero = l.texto(av + "Numero");
  a.Complemento = l.texto(av + "Complemento");
  a.Bairro = l.texto(av + "Bairro");
  a.Cidade = l.texto(av + "Cidade");
  a.UF = l.texto(av + "UF");
  a.CEP = l.texto(av + "CEP");
  a.Email = l.texto(av + "Email");
  a.Fone = l.texto(av + "Fone");
  a.InscricaoNr = l.texto(av + "InscricaoNr");
  TRUDaBoletoPIXQRCode& qr = t.QrCode();
  qr.emv = l.texto("QrCode.emv");
  qr.url = l.texto("QrCode.url");
  qr.txId = l.texto("QrCode.txId");
  t.Adicionais().TipoPagamento = l.enumeracao("TipoPagamento", TTipo_Pagamento::tpNao_Aceita_Valor_Divergente);
  t.Adicionais().QtdePagamentoParcial = static_cast<int>(l.inteiro("QtdePagamentoParcial", 0));
  t.Adicionais().QtdeParcelas = static_cast<int>(l.inteiro("QtdeParcelas", 0));
  t.Adicionais().ValorMinPagamento = l.dinheiro("ValorMinPagamento", t.Adicionais().ValorMinPagamento);
  t.Adicionais().ValorMaxPagamento = l.dinheiro("ValorMaxPagamento", t.Adicionais().ValorMaxPagamento);
  t.Adicionais().PercentualMinPagamento = l.dinheiro("PercentualMinPagamento", t.Adicionais().PercentualMinPagamento);
  t.Adicionais().PercentualMaxPagamento = l.dinheiro("PercentualMaxPagamento", t.Adicionais().PercentualMaxPagamento);
  // Invoices come last and are added to the title created above, under the same number `p`.
  lerNFes(ini, p, t);
}

// True when at least one title section was read.
bool lerTitulos(const ini::IniFile& ini, TRUDaBoleto& b) {
  // Leaves before the bank check, so an INI that carries only configuration can be read with no
  // bank defined.
  if (!ini.sectionExists("Titulo") && !ini.sectionExists("Titulo1")) return false;
  // Needed even though lerBanco makes the same test: the INI may hold titles and no Banco section,
  // in which case the bank set earlier in the component is used.
  if (Trim(b.Banco().Nome()) == "Não definido") throw ERUDaBoletoException(kBancoNaoDefinido);
  bool lido = false;
  for (int p = 1;; ++p) {
    std::string secao = "Titulo" + std::to_string(p);
    // Only the first title may use the unnumbered section, and "Titulo1" has priority when it
    // holds a document number. A second title is looked for in "Titulo2" in both cases.
    if (p == 1 && !ini.valueExists(secao, "NumeroDocumento")) secao = "Titulo";
    // NumeroDocumento marks a title as present. The first number without it, or with "FIM", ends
    // the reading: with Titulo1, Titulo2 and Titulo4, the last one is not read.
    if (!ini.valueExists(secao, "NumeroDocumento") || ini.readString(secao, "NumeroDocumento") == "FIM") break;
    lerTitulo(ini, secao, p, b);
    lido = true;
  }
  return lido;
}

// Builds the online query filter from scratch. The filter is cleared before the checks, so a
// section that is refused leaves the cleared filter behind and not the previous query.
void lerConsultaAPI(const ini::IniFile& ini, TRUDaBoletoWSFiltroConsulta& f) {
  Leitor l(ini, "ConsultaAPI");
  f.Clear();
  std::string indicador = l.texto("IndicadorSituacaoBoleto", "0");
  // An absent key reads as "0", so leaving the indicator out and giving zero are refused alike.
  if (indicador == "0") throw ERUDaBoletoException("Nenhum Indicador de Situacao definido para consulta!");
  int ind = rtl::StrToIntDef(indicador, 0);
  // The range test protects the cast: a negative number, or one past the last indicator, becomes
  // isbNenhum.
  f.indicadorSituacao = ind >= 0 && ind < EnumCount<TRUDaIndicadorSituacaoBoleto>()
                            ? static_cast<TRUDaIndicadorSituacaoBoleto>(ind)
                            : TRUDaIndicadorSituacaoBoleto::isbNenhum;
  // The names and the pointers below are parallel: position i of one must match position i of the
  // other, since the key names and the targets are both picked by that index.
  const std::string nomes[] = {"Movimento", "Vencimento", "Registro"};
  TRUDaDataPeriodo* periodos[] = {&f.dataMovimento, &f.dataVencimento, &f.dataRegistro};
  std::string inicio[3];
  // The "0" stands for an absent start date, so the test below can find that none of the three
  // periods was given. One start date is enough to pass.
  for (int i = 0; i < 3; ++i) inicio[i] = Trim(l.texto("DataInicio" + nomes[i], "0"));
  if (inicio[0] == "0" && inicio[1] == "0" && inicio[2] == "0")
    throw ERUDaBoletoException("Nenhuma Data Definida para Consulta!");
  // The text "0" and anything else that does not parse as a date give the null date, so periods
  // left out of the INI stay unset.
  auto dataOuNula = [](const std::string& s) {
    auto d = rtl::TryStrToDate(s);
    return d ? FromDaySerial(d->serial()) : rtl::Date{};
  };
  for (int i = 0; i < 3; ++i) {
    periodos[i]->DataInicio = dataOuNula(inicio[i]);
    // A missing end date takes the start date's text, which makes the period a single day. When
    // the start is absent too, both ends are null.
    periodos[i]->DataFinal = dataOuNula(Trim(l.texto("DataFinal" + nomes[i], inicio[i])));
  }
  f.cnpjCpfPagador = l.texto("cnpjCpfPagador");
  f.contaCaucao = static_cast<int>(l.inteiro("ContaCaucao", 0));
  f.codigoEstadoTituloCobranca = static_cast<int>(l.inteiro("CodigoEstadoTituloCobranca", 0));
  f.modalidadeCobranca = static_cast<int>(l.inteiro("ModalidadeCobranca", 0));
  f.carteira = static_cast<int>(l.inteiro("Carteira", 0));
  f.carteiraVariacao = static_cast<int>(l.inteiro("CarteiraVariacao", 0));
  f.indiceContinuidade = static_cast<long double>(l.inteiro("IndiceContinuidade", 0));
}

}  // namespace

// Gets the INI text, parses it and hands each section present to its reader. Settings are applied
// as each section is reached, with no undo: if Banco raises an exception, the values from Cedente
// are already in the component.
bool TRUDaBoleto::LerArqIni(const std::string& AIniBoletos) {
  std::string conteudo;
  // Text holding all three of "[", "]" and "=" counts as INI content, and anything else as a file
  // name. A file whose path contains all three characters can therefore not be opened through this
  // method.
  if (AIniBoletos.find('[') != std::string::npos && AIniBoletos.find(']') != std::string::npos &&
      AIniBoletos.find('=') != std::string::npos) {
    // The hexadecimal escapes are decoded for text passed directly; content read from a file keeps
    // them as written.
    conteudo = decodificarHex(AIniBoletos);
  } else {
    // Stops text that cannot be a usable file name before the file system sees it: empty, over 254
    // bytes, or holding a null byte or a line break.
    if (AIniBoletos.empty() || AIniBoletos.size() > 254 || AIniBoletos.find('\0') != std::string::npos ||
        AIniBoletos.find('\n') != std::string::npos)
      throw ERUDaBoletoException("String INI informada não é válida.");
    std::error_code ec;
    if (!fs::is_regular_file(AIniBoletos, ec))
      throw ERUDaBoletoException("Arquivo: " + AIniBoletos + " não encontrado.");
    conteudo = lerArquivo(AIniBoletos);
    // Converted only when the bytes are not valid UTF-8, because converting text that already is
    // UTF-8 would garble its accented letters.
    if (!utf8Valido(conteudo)) conteudo = AnsiToUtf8(conteudo);  // files written in the ANSI code page
  }
  // Parsed in memory: the text (legacy clear secrets included) is never written out.
  const ini::IniFile ini = ini::IniFile::fromText(conteudo);

  bool lido = false;
  // The order of the sections matters: Conta refines the assignor read here, and the bank must be
  // chosen before the titles, which refuse to load without one.
  if (ini.sectionExists("Cedente")) {
    lerCedente(ini, Cedente(), fc_);
    lido = true;
  }
  if (ini.sectionExists("Banco")) {
    lerBanco(ini, *this);
    lido = true;
  }
  if (ini.sectionExists("Conta")) {
    lerConta(ini, Cedente());
    lido = true;
  }
  // Does not set `lido`, so an INI with this section alone is applied but the method returns
  // false.
  if (ini.sectionExists("ARQUIVOS")) lerArquivos(ini, configuracoes_.Arquivos);
  if (ini.sectionExists("WEBSERVICE")) {
    lerWebService(ini, Cedente().CedenteWS, configuracoes_.WebService);
    lido = true;
  }
  // Titles are appended to those already in the list, so reading the same INI twice gives each
  // title twice unless the caller empties the list in between.
  if (lerTitulos(ini, *this)) lido = true;
  if (ini.sectionExists("ConsultaAPI")) {
    lerConsultaAPI(ini, configuracoes_.WebService.Filtro);
    lido = true;
  }
  return lido;
}

// Copies the component's state over the starting text, section by section. Keys of the starting
// file that are not written below stay in the result, which lets a file carry settings of its own.
std::string TRUDaBoleto::GravarArqIni(const std::string& DirIniRetorno, const std::string& NomeArquivo,
                                      bool SomenteConfig) {
  // An empty folder means the current one. The parts are joined as paths, so the folder needs no
  // trailing separator here.
  fs::path origem = fs::path(DirIniRetorno.empty() ? fs::current_path() : fs::path(DirIniRetorno)) /
                    (NomeArquivo.empty() ? std::string("Retorno.ini") : NomeArquivo);
  std::error_code ec;
  // A missing file is not an error: the text then starts empty and holds just what is written
  // below.
  ini::IniFile ini = ini::IniFile::fromText(fs::is_regular_file(origem, ec) ? lerArquivo(origem) : std::string());
  // Makes a writer bound to one section. Values pass through umaLinha, because a raw line break
  // would end the entry and turn the rest of the value into a line of its own. The section name is
  // kept as a pointer, so it must be a literal or outlive the writer.
  auto w = [&ini](const char* secao) {
    return [&ini, secao](const std::string& k, const std::string& v) { ini.writeString(secao, k, umaLinha(v)); };
  };

  TRUDaCedente& c = Cedente();
  auto ced = w("CEDENTE");
  ced("CNPJCPF", c.CNPJCPF());
  ced("Nome", c.Nome);
  ced("FantasiaCedente", c.FantasiaCedente);
  ced("Logradouro", c.Logradouro);
  ced("Numero", c.NumeroRes);
  ced("Complemento", c.Complemento);
  ced("Bairro", c.Bairro);
  ced("Cidade", c.Cidade);
  ced("UF", c.UF);
  ced("CEP", c.CEP);
  ced("Telefone", c.Telefone);
  ced("CodigoCedente", c.CodigoCedente);
  ced("MODALIDADE", c.Modalidade);
  ced("CODTRANSMISSAO", c.CodigoTransmissao);
  ced("CONVENIO", c.Convenio);
  ced("CaracTitulo", pos(c.CaracTitulo));
  ced("TipoDocumento", std::to_string(c.TipoDocumento));
  ced("TipoCarteira", pos(c.TipoCarteira));
  ced("TipoInscricao", pos(c.TipoInscricao));
  ced("IdentDistribuicao", pos(c.IdentDistribuicao));
  ced("ResponEmissao", pos(c.ResponEmissao));
  ced("Operacao", c.Operacao);
  ced("PIX.Chave", c.PIX.Chave);
  ced("PIX.TipoChavePIX", pos(c.PIX.TipoChavePIX));

  auto conta = w("CONTA");
  conta("Conta", c.Conta());
  conta("DigitoConta", c.ContaDigito);
  conta("Agencia", c.Agencia());
  conta("DigitoAgencia", c.AgenciaDigito);
  conta("DigitoVerificadorAgenciaConta", c.DigitoVerificadorAgenciaConta);

  // Taken from the bank selected at this moment; the versions and instructions below are that
  // bank's, while the flags further down belong to the component.
  TRUDaBancoClass& bc = Banco().BancoClass();
  auto banco = w("BANCO");
  banco("Numero", std::to_string(Banco().Numero()));
  // The position in TRUDaTipoCobranca, which lerBanco prefers over the bank number when it is 1 or
  // more.
  banco("IndiceRUDa", pos(Banco().TipoCobranca()));
  banco("NumeroCorrespondente", std::to_string(Banco().NumeroCorrespondente()));
  banco("VersaoArquivo", std::to_string(bc.LayoutVersaoArquivo));
  banco("VersaoLote", std::to_string(bc.LayoutVersaoLote));
  // Joined with the bar that linhasDeBarras splits on, so an instruction that itself contains a
  // bar is read back as two lines.
  banco("OrientacoesBanco", Join(bc.OrientacoesBanco, "|"));
  banco("LocalPagamento", Banco().LocalPagamento());
  banco("CasasDecimaisMoraJuros", std::to_string(bc.CasasDecimaisMoraJuros));
  banco("DensidadeGravacao", bc.DensidadeGravacao);
  banco("CIP", Banco().CIP);
  banco("PrefixArqRemessa", PrefixArqRemessa);
  banco("CNAB", LayoutRemessa == TRUDaLayoutRemessa::c240 ? "0" : "1");
  banco("Homologacao", b01(Homologacao));
  banco("ImprimirMensagemPadrao", b01(ImprimirMensagemPadrao));
  banco("LeCedenteRetorno", b01(LeCedenteRetorno));
  banco("LerNossoNumeroCompleto", b01(LerNossoNumeroCompleto));
  banco("RemoveAcentosArqRemessa", b01(RemoveAcentosArqRemessa));

  auto arq = w("ARQUIVOS");
  arq("LogRegistro", b01(configuracoes_.Arquivos.LogRegistro));
  arq("PathGravarRegistro", configuracoes_.Arquivos.PathGravarRegistro);

  auto web = w("WEBSERVICE");
  web("ClientID", c.CedenteWS.ClientID);
  // Sealed before it enters the INI object, so the clear value does not appear in the returned
  // text; Leitor::segredo opens it again when read. A new secret key must take the same path.
  web("ClientSecret", selar(c.CedenteWS.ClientSecret));
  web("KeyUser", selar(c.CedenteWS.KeyUser));
  web("IndicadorPix", b01(c.CedenteWS.IndicadorPix));
  web("Scope", c.CedenteWS.Scope);
  web("Ambiente", pos(configuracoes_.WebService.Ambiente));
  web("SSLHttpLib", pos(configuracoes_.WebService.SSLHttpLib));

  // The titles carry the outcome of a return file, such as occurrence, credit date and amount
  // received, beside their identifying fields. This is not the full set of keys that lerTitulo
  // reads.
  if (!SomenteConfig) {
    for (int i = 0; i < listadeBoletos_.Count(); ++i) {
      TRUDaTitulo& t = listadeBoletos_[i];
      // Sections count from 1 while the list counts from 0, so the title at position 0 goes to
      // "Titulo1".
      const std::string secao = "Titulo" + std::to_string(i + 1);
      // Captures the section name by reference, which holds because the writer lives no longer
      // than this turn of the loop.
      auto tit = [&ini, &secao](const std::string& k, const std::string& v) {
        ini.writeString(secao, k, umaLinha(v));
      };
      tit("Sacado.Nome", t.Sacado().NomeSacado);
      tit("Sacado.CNPJCPF", t.Sacado().CNPJCPF);
      tit("Vencimento", dataIni(t.Vencimento()));
      tit("DataDocumento", dataIni(t.DataDocumento));
      tit("NumeroDocumento", t.NumeroDocumento);
      tit("DataProcessamento", dataIni(t.DataProcessamento));
      tit("NossoNumero", t.NossoNumero());
      tit("Carteira", t.Carteira());
      tit("ValorDocumento", dinheiroIni(t.ValorDocumento()));
      tit("DataOcorrencia", dataIni(t.DataOcorrencia));
      tit("DataCredito", dataIni(t.DataCredito));
      tit("DataBaixa", dataIni(t.DataBaixa));
      tit("DataMoraJuros", dataIni(t.DataMoraJuros));
      tit("ValorDespesaCobranca", dinheiroIni(t.ValorDespesaCobranca));
      tit("ValorAbatimento", dinheiroIni(t.ValorAbatimento));
      tit("ValorDesconto", dinheiroIni(t.ValorDesconto));
      tit("ValorMoraJuros", dinheiroIni(t.ValorMoraJuros));
      tit("ValorIOF", dinheiroIni(t.ValorIOF));
      tit("ValorOutrasDespesas", dinheiroIni(t.ValorOutrasDespesas));
      tit("ValorOutrosCreditos", dinheiroIni(t.ValorOutrosCreditos));
      tit("ValorRecebido", dinheiroIni(t.ValorRecebido));
      tit("SeuNumero", t.SeuNumero);
      // Written as the enumeration's name, not as its position as in the configuration sections.
      tit("CodTipoOcorrencia", std::string(EnumName(t.OcorrenciaOriginal.Tipo)));
      tit("DescricaoTipoOcorrencia", t.OcorrenciaOriginal.Descricao());
      // One key per rejection reason, numbered from 1: two reasons give MotivoRejeicao1 and
      // MotivoRejeicao2, and an empty list gives no key.
      for (std::size_t m = 0; m < t.DescricaoMotivoRejeicaoComando.size(); ++m)
        tit("MotivoRejeicao" + std::to_string(m + 1), t.DescricaoMotivoRejeicaoComando[m]);
    }
  }
  return ini.text();
}

bool TRUDaBoleto::GravarConfiguracao(const std::string& DirIniRetorno, const std::string& NomeArquivo) {
  // The last argument leaves the titles out, so the saved file holds configuration only, with the
  // secrets already sealed.
  std::string texto = GravarArqIni("", "", true);
  // Folder and name are joined as plain text, so DirIniRetorno must end with a separator: "/cfg"
  // and "a.ini" would give "/cfga.ini". LerArqIni converts the ANSI bytes back when they are not
  // valid UTF-8.
  gravarArquivo(fs::path(DirIniRetorno + NomeArquivo), Utf8ToAnsi(texto));
  // A failed write leaves through the exception of gravarArquivo, so false is not a result callers
  // will see.
  return true;
}

}  // namespace boleto
