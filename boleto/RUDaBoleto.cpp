/*
 * Carries a list of titles between the program and a bank: it turns the list into a remittance
 * file, fills it from a return file, and passes it on to be printed, mailed or registered online.
 * The column work is left to the layout class held by the bank object, while this code checks
 * preconditions, record widths, file form and failure handling. Remittance records flow from the
 * layout through MontarRemessa, in blocks, to a file or a stream. Return lines flow through
 * LerRetornoLinhas, which settles the width and the bank before the layout reads them. The front
 * end and the mail component are not owned; they are linked both ways, and the links must be cut
 * when either side goes.
 */
#include "boleto/RUDaBoleto.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <sstream>

namespace boleto {

namespace fs = std::filesystem;

namespace {
// preferred_separator is a wide character on Windows, hence the cast to a plain char.
const std::string kSep(1, static_cast<char>(fs::path::preferred_separator));
const char* const kQuebra = "\r\n";

// In one pass over the text: whether it holds a CR or LF, and (in `soAscii`) whether all
// its bytes are ASCII. Eight bytes at a time: a byte equal to CR or LF zeroes its byte of
// the XOR, which the borrow test finds.
bool temQuebraDeLinha(const std::string& s, bool& soAscii) {
  // Multiplying uns by a character copies it into all eight bytes, so '\r' becomes
  // 0x0D0D0D0D0D0D0D0D. After the XOR a CR byte is 0x00; subtracting 1 borrows and sets its high
  // bit, and ~v keeps that bit only where the byte had none before. Bytes of 0x80 and above
  // therefore raise no false match.
  constexpr std::uint64_t uns = 0x0101010101010101ULL, altos = 0x8080808080808080ULL;
  auto temZero = [](std::uint64_t v) { return ((v - uns) & ~v & altos) != 0; };
  const char* p = s.data();
  const std::size_t n = s.size();
  std::uint64_t bits = 0;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    // memcpy reads the eight bytes without needing the text to be aligned. Byte order does not
    // matter, as the tests only ask whether some byte matches.
    std::memcpy(&w, p + i, 8);
    bits |= w;
    if (temZero(w ^ (uns * '\r')) || temZero(w ^ (uns * '\n'))) {
      // bits covers only what was read up to this word, so the whole text is examined again before
      // leaving early.
      soAscii = SoASCII(s);
      return true;
    }
  }
  // The last bytes, up to seven, are tested one at a time; a text shorter than eight bytes is
  // handled entirely here.
  for (; i < n; ++i) {
    if (p[i] == '\r' || p[i] == '\n') {
      soAscii = SoASCII(s);
      return true;
    }
    bits |= static_cast<unsigned char>(p[i]);
  }
  soAscii = (bits & altos) == 0;
  return false;
}
}  // namespace

// The bank and the assignor are made together with the component and receive a reference to it.
// The methods below use both without a null check.
TRUDaBoleto::TRUDaBoleto()
    : banco_(std::make_unique<TRUDaBanco>(*this)), cedente_(std::make_unique<TRUDaCedente>(*this)) {}

// The titles were built with a reference to this component, so they are cleared while its members
// still exist. The front end is released only if it still points here, since another component may
// have taken it over.
TRUDaBoleto::~TRUDaBoleto() {
  listadeBoletos_.Clear();
  if (fc_ && fc_->RUDaBoleto == this) fc_->RUDaBoleto = nullptr;
  SetMAIL(nullptr);
}

// Keeps mail_ and the mail component's usuarios_ list in step. Returning early for the same
// component keeps this one from being listed twice, and passing null just detaches.
void TRUDaBoleto::SetMAIL(TRUDaMail* mail) {
  if (mail == mail_) return;
  if (mail_) std::erase(mail_->usuarios_, this);
  mail_ = mail;
  if (mail_) mail_->usuarios_.push_back(this);
}

// Writes mail_ directly instead of calling SetMAIL, which would erase from usuarios_ while this
// loop is walking over it.
TRUDaMail::~TRUDaMail() {
  for (TRUDaBoleto* b : usuarios_) b->mail_ = nullptr;
}

// A front end points back to one component at a time. Attaching it here overwrites an earlier
// link, which is why the old front end's pointer is cleared only when it still names this
// component.
void TRUDaBoleto::SetRUDaBoletoFC(TRUDaBoletoFCClass* fc) {
  if (fc == fc_) return;
  TRUDaBoletoFCClass* antigo = fc_;
  fc_ = fc;
  if (antigo && antigo->RUDaBoleto == this) antigo->RUDaBoleto = nullptr;
  if (fc_) fc_->RUDaBoleto = this;
}

// The day comes from the first source that has one: the day fixed while a return file is read,
// then the Relogio callback, then the system date. The system date is kept per thread for a
// second, so that asking for it once per title stays cheap.
rtl::Date TRUDaBoleto::Hoje() const {
  if (!hojeDaLeitura_.isNull()) return hojeDaLeitura_;
  if (Relogio) return Relogio().date;
  using Relogio = std::chrono::steady_clock;
  thread_local rtl::Date hoje;
  thread_local Relogio::time_point lido;
  const auto agora = Relogio::now();
  // With a first call at 0 s, a call at 0.4 s answers from the cache and one at 1 s reads the date
  // again; after midnight the answer can lag by up to a second. The steady clock keeps this
  // interval right when the system time is changed.
  if (hoje.isNull() || agora - lido >= std::chrono::seconds(1)) {
    hoje = rtl::Date::today();
    lido = agora;
  }
  return hoje;
}

// The list takes ownership of the new title and the reference returned is to its last entry. It
// must not be used after the list is cleared, which both forms of LerRetorno do first.
TRUDaTitulo& TRUDaBoleto::CriarTituloNaLista() {
  listadeBoletos_.Add(std::make_unique<TRUDaTitulo>(*this));
  return listadeBoletos_[listadeBoletos_.Count() - 1];
}

// Which data is really required is the layout's decision; this method only fixes the order of the
// checks. They return nothing here, so a check can stop the caller only by throwing.
void TRUDaBoleto::ChecarDadosObrigatorios() {
  TRUDaBancoClass& b = banco_->BancoClass();
  b.EhObrigatorioNomeBeneficiario();
  b.EhObrigatorioConta();
  b.EhObrigatorioContaDV();
  b.EhObrigatorioAgencia();
  b.EhObrigatorioAgenciaDV();
}

// --- remittance ----------------------------------------------------------------------

// Record by record as the layout writes them, each checked for the layout's exact width
// and put in the file's form at once: Windows-1252 (reduced to plain ASCII when asked),
// closed by CR LF, and handed on a block at a time: the file is never held whole.
void TRUDaBoleto::MontarRemessa(int NumeroRemessa, std::string& nomeArquivo,
                                const std::function<void(const std::string&)>& gravar) {
  // GerarRemessa has already made these two checks, but GerarRemessaStream comes straight here and
  // relies on them.
  if (listadeBoletos_.Empty()) throw ERUDaBoletoException("Lista de Boletos está vazia");
  ChecarDadosObrigatorios();
  // Done before the layout is asked for records, so that it already finds the new number and an
  // empty name.
  if (banco_->Numero() == 77) {
    NumeroArquivo = NumeroRemessa;
    NomeArqRemessa.clear();
  }
  TRUDaBancoClass& b = banco_->BancoClass();
  const std::size_t largura = LayoutRemessa == TRUDaLayoutRemessa::c240 ? 240 : 400;
  const bool semAcentos = RemoveAcentosArqRemessa;
  // A block is handed on only after a whole record was added, so the buffer can pass 1 MiB by a
  // record. The reserve leaves room for two: with 400 columns that is 1048576 + 2 * 402 = 1049380
  // bytes.
  constexpr std::size_t kBloco = 1 << 20;
  std::string arquivo;
  arquivo.reserve(kBloco + 2 * (largura + 2));
  std::size_t numero = 0;
  auto registro = [&](const std::string& texto, bool soAscii) {
    ++numero;
    // The width is counted in characters, not bytes, because an accented letter takes more than
    // one byte before the conversion. For pure ASCII both counts agree and the cheaper one is
    // used.
    const std::size_t n = soAscii ? texto.size() : Len(texto);
    // Two exceptions to the exact width exist, both for CNAB 400 only and both off while the
    // layout's value is 0. The invoice detail width is accepted at any position, the short header
    // only for the first record.
    const bool detalheNFe = LayoutRemessa == TRUDaLayoutRemessa::c400 && b.LarguraDetalheNFe400 > 0 &&
                            n == static_cast<std::size_t>(b.LarguraDetalheNFe400);
    const bool headerCurto = LayoutRemessa == TRUDaLayoutRemessa::c400 && numero == 1 && b.LarguraHeader400 > 0 &&
                             n == static_cast<std::size_t>(b.LarguraHeader400);
    if (n != largura && !detalheNFe && !headerCurto)
      throw ERUDaBoletoException("Registro " + std::to_string(numero) + " da remessa com " + std::to_string(n) +
                                 " caracteres; o layout exige " + std::to_string(largura));
    // Marks where this record starts, so that the reduction to ASCII touches just the new bytes
    // and not the records already treated.
    const std::size_t antes = arquivo.size();
    if (soAscii)
      arquivo += texto;
    else
      AcrescentarAnsi(arquivo, texto);
    arquivo += kQuebra;
    if (semAcentos) ReduzirAoASCII(arquivo.data() + antes, arquivo.size() - antes);
    if (arquivo.size() >= kBloco) {
      gravar(arquivo);
      arquivo.clear();
    }
  };
  // An item is usually one record, but a layout may hand over several joined by line breaks. Those
  // are split, and each part is counted and checked on its own, so the number in an error message
  // is that of the record in the file.
  b.GerarRegistrosRemessa(NumeroRemessa, nomeArquivo, [&](std::string& item) {
    bool soAscii = false;
    if (!temQuebraDeLinha(item, soAscii)) {  // an empty item is a layout that wrote nothing: refused
      registro(item, soAscii);
      return;
    }
    for (const auto& r : SplitLines(item)) registro(r, SoASCII(r));
  });
  // Hands on what is left below the block size; for a small remittance this is the only call.
  if (!arquivo.empty()) gravar(arquivo);
}

std::string TRUDaBoleto::GerarRemessaStream(int NumeroRemessa, std::ostream& Stream) {
  // A stream cannot take back what it got: the file is written once every record passed.
  std::string nome, arquivo;
  // Collects the blocks in memory, so a record refused halfway leaves Stream untouched. The name
  // the layout chose is only returned, and no file is opened under it.
  MontarRemessa(NumeroRemessa, nome, [&](const std::string& bloco) { arquivo += bloco; });
  Stream.write(arquivo.data(), static_cast<std::streamsize>(arquivo.size()));
  return nome;
}

std::string TRUDaBoleto::GerarRemessa(int NumeroRemessa) {
  // Checked here as well as in MontarRemessa, so that an empty list or missing data is refused
  // before a directory is created.
  if (listadeBoletos_.Empty()) throw ERUDaBoletoException("Lista de Boletos está vazia");
  ChecarDadosObrigatorios();
  std::error_code ec;
  if (DirArqRemessa.empty()) throw ERUDaBoletoException("Unable to create directory");
  // The outcome of the creation is not looked at; the test that follows decides. This also accepts
  // a directory that another process made in the meantime.
  if (!fs::is_directory(DirArqRemessa, ec)) fs::create_directories(DirArqRemessa, ec);
  if (!fs::is_directory(DirArqRemessa, ec))
    throw ERUDaBoletoException(std::string("Diretório inválido:") + kQuebra + DirArqRemessa);
  // The records go to a file beside the remittance as they are made; it takes the
  // remittance's name once every record passed and was written, so a refused or failed
  // remittance leaves no file behind, nor alters one of the same name.
  std::string nome;
  fs::path parcial;
  std::ofstream out;
  auto abrir = [&] {  // once: a file that does not open fails the remittance at its close
    if (!parcial.empty()) return;
    // The random suffix keeps two runs for the same name from writing into one file. Staying
    // beside the target lets the final rename work within one directory.
    parcial = nome + ".tmp" + std::to_string(std::random_device{}());
    out.open(parcial, std::ios::binary | std::ios::trunc);
  };
  // Closes before removing, because Windows does not normally delete an open file. The removal
  // error is dropped so that it cannot replace the exception being passed on.
  auto descartar = [&] {
    if (out.is_open()) out.close();
    std::error_code ignorar;
    if (!parcial.empty()) fs::remove(parcial, ignorar);
  };
  try {
    MontarRemessa(NumeroRemessa, nome, [&](const std::string& bloco) {
      // The layout has to fill in the name before the first block arrives, since a block that
      // comes without a name is not written. If the name stays empty to the end, no file is made
      // and the empty name is returned.
      if (nome.empty()) return;
      abrir();
      out.write(bloco.data(), static_cast<std::streamsize>(bloco.size()));
    });
    if (!nome.empty()) {
      abrir();
      // The stream keeps its error state, so one test after the close covers a failed open, a
      // failed write and a failed final flush.
      out.close();
      if (!out) throw ERUDaBoletoException(std::string("Falha ao gravar o arquivo de remessa:") + kQuebra + nome);
      // A file being replaced passes its permissions on to the new one. Failing to copy them does
      // not stop the remittance, so the error is cleared before the rename.
      if (fs::exists(nome, ec)) fs::permissions(parcial, fs::status(nome, ec).permissions(), ec);
      ec.clear();
      fs::rename(parcial, nome, ec);
      if (ec) throw ERUDaBoletoException(std::string("Falha ao gravar o arquivo de remessa:") + kQuebra + nome);
    }
  } catch (...) {
    descartar();
    throw;
  }
  return nome;
}

// --- return ----------------------------------------------------------------------------

void TRUDaBoleto::LerRetorno() {
  // Cleared before any check, so a failed reading never leaves the titles of an earlier file
  // behind.
  listadeBoletos_.Clear();
  if (NomeArqRetorno.empty()) throw ERUDaBoletoException("NomeArqRetorno deve ser informado.");
  std::error_code ec;
  std::string caminho = NomeArqRetorno;
  // The name is tried as given first, which allows a full path, and only then inside
  // DirArqRetorno.
  if (!fs::is_regular_file(caminho, ec)) {
    std::string dir = DirArqRetorno;
    if (!dir.empty() && dir.back() != kSep[0]) dir += kSep;
    caminho = dir + NomeArqRetorno;
  }
  if (!fs::is_regular_file(caminho, ec))
    throw ERUDaBoletoException(std::string("Arquivo não encontrado:") + kQuebra + caminho);
  LerRetornoLinhas(TArquivoRetorno::Ler(fs::path(caminho)), caminho);
}

void TRUDaBoleto::LerRetorno(std::istream& AStream) {
  listadeBoletos_.Clear();
  // The stream may already have been read to its end; its state is reset first because seeking
  // fails while an error flag is set.
  AStream.clear();
  AStream.seekg(0);
  LerRetornoLinhas(TArquivoRetorno::Ler(AStream), "");
}

void TRUDaBoleto::LerRetornoLinhas(TArquivoRetorno linhas, const std::string& caminho) {
  // Titles read from a file that could not be read whole are not kept, whatever the
  // readers made of it.
  const auto falhou = [&] {
    // Empties the list as well as building the exception, so each place that throws it leaves no
    // half-read titles.
    listadeBoletos_.Clear();
    return ERUDaBoletoException(std::string("Falha ao ler o arquivo de retorno:") + kQuebra + caminho);
  };
  if (linhas.Falhou()) throw falhou();
  // Comes before the empty test, so a file holding nothing but blank lines counts as empty.
  linhas.DescartarBrancosNoFim();
  if (linhas.empty())
    throw ERUDaBoletoException(std::string("O Arquivo de Retorno:") + kQuebra + caminho + kQuebra + "está vazio." +
                               kQuebra + " Não há dados para processar");

  // Files cut short of the record width (trailing blanks dropped by some systems) are
  // padded; the first line decides the layout.
  const std::string primeira(linhas[0]);
  const std::size_t n = Len(primeira);
  const bool cabecalho400 = Copy(primeira, 1, 9) == "02RETORNO";
  TRUDaLayoutRemessa layout;
  std::size_t largura;
  // The text 02RETORNO settles short lines. A first line of 150 characters is taken as 400 columns
  // when it begins with that text and as 240 otherwise; one of 300 characters is accepted only
  // with it.
  if (n == 240 || (n < 240 && !cabecalho400)) {
    // Padded for the test only, so that column 143 exists in a header cut short; a header that
    // lost this column is then refused.
    if (Copy(PadRight(primeira, 240), 143, 1) != "2")
      throw ERUDaBoletoException(caminho + kQuebra + "Não é um arquivo de Retorno de cobrança com layout CNAB240");
    layout = TRUDaLayoutRemessa::c240;
    largura = 240;
  } else if (n == 400 || (n < 400 && cabecalho400)) {
    if (!cabecalho400)
      throw ERUDaBoletoException(caminho + kQuebra + "Não é um arquivo de Retorno de cobrança com layout CNAB400");
    layout = TRUDaLayoutRemessa::c400;
    largura = 400;
  } else {
    throw ERUDaBoletoException(caminho + kQuebra + "Não é um arquivo de  Retorno de cobrança CNAB240 ou CNAB400");
  }
  // Completar answers the index of the first line that does not fit the width, or the number of
  // lines when all do. The index starts at 0, hence the + 1 in the message.
  if (const std::size_t i = linhas.Completar(largura); i < linhas.size())
    throw ERUDaBoletoException("Linha " + std::to_string(i + 1) + " do arquivo de retorno com " +
                               std::to_string(Len(linhas[i])) + " caracteres; o layout tem " + std::to_string(largura));
  const std::string codigoBanco =
      layout == TRUDaLayoutRemessa::c240 ? Copy(linhas[0], 1, 3) : Copy(linhas[0], 77, 3);
  // Stays as the file's layout even if the reading below fails, and a later remittance will follow
  // it.
  LayoutRemessa = layout;

  // A file of another bank switches the layout to that bank's when the assignor is read
  // from the file; a file that layout cannot read either is refused naming the bank its
  // header gives, and the layout chosen before stays.
  const TRUDaTipoCobranca tipoAntes = banco_->TipoCobranca();
  // The header code is text with leading zeros, so bank 1 is compared as "001". A file that
  // carries the correspondent bank's number is also accepted as the bank's own.
  const bool trocou =
      codigoBanco != IntZero(banco_->Numero(), 3) && codigoBanco != IntZero(banco_->NumeroCorrespondente(), 3);
  if (trocou) {
    if (!LeCedenteRetorno) throw ERUDaBoletoException("Arquivo de retorno de banco diferente do Cedente");
    // A code that is not a number becomes 0, for which GetTipoCobranca throws before the
    // collection type is changed.
    banco_->SetTipoCobranca(GetTipoCobranca(static_cast<int>(StrToIntDef(codigoBanco, 0)), ""));
  }
  const TRUDaBancoClass::TLinhasRetorno leitura(linhas);
  // Fixes the day for the whole reading, so that titles read on either side of midnight share one
  // date. The guard below clears it however the function is left.
  hojeDaLeitura_ = Hoje();
  struct Fim {
    rtl::Date& hoje;
    ~Fim() { hoje = {}; }
  } fim{hojeDaLeitura_};
  try {
    if (layout == TRUDaLayoutRemessa::c240)
      banco_->BancoClass().LerRetorno240(linhas);
    else
      banco_->BancoClass().LerRetorno400(linhas);
  } catch (const ERUDaBoletoException& e) {
    // A fault in reading the file comes before the layout's complaint, which may be nothing more
    // than its consequence.
    if (linhas.Falhou()) throw falhou();
    if (!trocou) throw;
    const TRUDaTipoCobranca tipoDoArquivo = banco_->TipoCobranca();
    // Only a failed reading goes back to the previous type; after a successful one the bank stays
    // switched to that of the file.
    banco_->SetTipoCobranca(tipoAntes);
    const std::string nomeBanco = layout == TRUDaLayoutRemessa::c240 ? Trim(Copy(primeira, 103, 30))
                                                                     : Trim(Copy(primeira, 80, 15));
    throw ERUDaBoletoException("O cabeçalho do arquivo de retorno é do banco " + codigoBanco +
                               (nomeBanco.empty() ? std::string() : " (" + nomeBanco + ")") +
                               ", e nenhum layout do tipo de cobrança " + std::string(EnumName(tipoDoArquivo)) +
                               " lê este arquivo:" + kQuebra + e.what());
  }
  // Asked again after the layout is done, since a fault may show only while the lines are being
  // read.
  if (linhas.Falhou()) throw falhou();
}

// Maps a bank number to the collection type used by default for it. Carteira is looked at only for
// 637 and 643, where two layouts share the number; for the others it may be empty. Unknown
// numbers, 0 included, throw instead of answering cobNenhum.
TRUDaTipoCobranca TRUDaBoleto::GetTipoCobranca(int NumeroBanco, const std::string& Carteira) {
  using T = TRUDaTipoCobranca;
  switch (NumeroBanco) {
    case 1: return T::cobBancoDoBrasil;
    case 3: return T::cobBancoDaAmazonia;
    case 4: return T::cobBancoDoNordeste;
    // Three bank numbers lead to the same layout.
    case 8:
    case 33:
    case 353: return T::cobSantander;
    case 21: return T::cobBanestes;
    case 25: return T::cobBancoAlfa;
    case 41: return T::cobBanrisul;
    case 47: return T::cobBanese;
    case 70: return T::cobBRB;
    case 77: return T::cobBancoInter;
    case 84: return T::cobUniprimeNortePR;
    case 85: return T::cobBancoCECRED;
    case 91: return T::cobUnicredRS;
    case 97: return T::cobCrediSIS;
    case 99: return T::cobUniprime;
    case 104: return T::cobCaixaEconomica;
    case 133: return T::cobBancoCresol;
    case 136: return T::cobUnicredES;
    case 174: return T::cobBancoPefisa;
    case 208: return T::cobBTGPactual;
    case 212: return T::cobBancoOriginal;
    case 218: return T::cobBS2;
    case 224: return T::cobBancoFibra;
    case 237: return T::cobBradesco;
    case 246: return T::cobBancoABCBrasil;
    case 274: return T::cobMoneyPlus;
    case 329: return T::cobBancoQITechSCD;
    case 336: return T::cobBancoC6;
    case 341: return T::cobItau;
    case 389: return T::cobBancoMercantil;
    case 399: return T::cobHSBC;
    case 422: return T::cobBancoSafra;
    case 604: return T::cobBancoIndustrialBrasil;
    case 633: return T::cobBancoRendimento;
    // With 637, wallet "109" gives the Itau layout and "101" the Santander one. The comparison is
    // by number, so leading zeros make no difference.
    case 637: return StrToInt(Carteira) == 109 ? T::cobBancoSofisaItau : T::cobBancoSofisaSantander;
    case 643: return StrToInt(Carteira) == 9 ? T::cobBancoPineBradesco : T::cobBancoPine;
    case 655: return T::cobBancoVotorantim;
    case 707: return T::cobDaycoval;
    case 745: return T::cobCitiBank;
    case 748: return T::cobSicred;
    case 756: return T::cobBancoob;
    default:
      throw ERUDaBoletoException(std::string("Erro ao configurar o tipo de cobrança.") + kQuebra +
                                 "Número do Banco inválido: " + std::to_string(NumeroBanco));
  }
}

// --- print front end --------------------------------------------------------------------

TRUDaBoletoFCClass& TRUDaBoleto::FrontEnd() {
  // The output methods get the front end through here, so a missing one is reported by an
  // exception and not met as a null pointer.
  if (!fc_) throw ERUDaBoletoException("Nenhum componente \"RUDaBoletoFC\" associado");
  return *fc_;
}

namespace {
// Restores the front end's single-title index when the output is done or fails.
struct IndiceIndividual {
  TRUDaBoletoFCClass& fc;
  int anterior;
  // Saves the old index before setting the new one. If it was -1, Imprimir(3) prints with 3 and
  // leaves -1 behind, even when the printing throws.
  IndiceIndividual(TRUDaBoletoFCClass& f, int indice) : fc(f), anterior(f.IndiceImprimirIndividual) {
    fc.IndiceImprimirIndividual = indice;
  }
  ~IndiceIndividual() { fc.IndiceImprimirIndividual = anterior; }
};
}  // namespace

// A macro because it declares fc in the method that uses it. It ends without a semicolon, which
// the caller supplies, and it is undefined after the last print method.
#define RUDA_CHECAR_IMPRESSAO()                                                                   \
  TRUDaBoletoFCClass& fc = FrontEnd();                                                            \
  if (banco_->Numero() == 0) throw ERUDaBoletoException("Banco não definido, impossivel listar boleto"); \
  ChecarDadosObrigatorios()

void TRUDaBoleto::Imprimir() {
  RUDA_CHECAR_IMPRESSAO();
  fc.Imprimir();
}
void TRUDaBoleto::Imprimir(int AIndice) {
  RUDA_CHECAR_IMPRESSAO();
  // Set after the checks, so a refused print does not touch the index.
  IndiceIndividual guarda(fc, AIndice);
  fc.Imprimir();
}
void TRUDaBoleto::Imprimir(std::ostream& AStream) {
  RUDA_CHECAR_IMPRESSAO();
  fc.Imprimir(AStream);
}
void TRUDaBoleto::Imprimir(int AIndice, std::ostream& AStream) {
  RUDA_CHECAR_IMPRESSAO();
  IndiceIndividual guarda(fc, AIndice);
  fc.Imprimir(AStream);
}
#undef RUDA_CHECAR_IMPRESSAO

std::string TRUDaBoleto::GerarPDF() {
  TRUDaBoletoFCClass& fc = FrontEnd();
  ChecarDadosObrigatorios();
  return fc.GerarPDF();
}
std::string TRUDaBoleto::GerarPDF(int AIndex) {
  TRUDaBoletoFCClass& fc = FrontEnd();
  ChecarDadosObrigatorios();
  // The guard lives until the return value has been made, so the front end still sees the single
  // index while it generates.
  IndiceIndividual guarda(fc, AIndex);
  return fc.GerarPDF();
}
void TRUDaBoleto::GerarPDF(std::ostream& AStream) {
  TRUDaBoletoFCClass& fc = FrontEnd();
  ChecarDadosObrigatorios();
  fc.GerarPDF(AStream);
}
void TRUDaBoleto::GerarPDF(int AIndex, std::ostream& AStream) {
  TRUDaBoletoFCClass& fc = FrontEnd();
  ChecarDadosObrigatorios();
  IndiceIndividual guarda(fc, AIndex);
  fc.GerarPDF(AStream);
}
void TRUDaBoleto::GerarHTML() {
  TRUDaBoletoFCClass& fc = FrontEnd();
  ChecarDadosObrigatorios();
  fc.GerarHTML();
}
void TRUDaBoleto::GerarJPG() {
  TRUDaBoletoFCClass& fc = FrontEnd();
  ChecarDadosObrigatorios();
  fc.GerarJPG();
}

// --- e-mail ------------------------------------------------------------------------------

namespace {
std::vector<std::string> separarEnderecos(const std::string& s) {
  // One separator serves the whole text: a semicolon if there is any, else a comma. So "a;b,c"
  // gives "a" and "b,c", while "a,b" gives two entries.
  const char sep = s.find(';') != std::string::npos ? ';' : ',';
  std::vector<std::string> out;
  std::string atual;
  bool aspas = false;
  for (char c : s) {
    // A separator between quotes belongs to a display name and does not split. The quotes
    // themselves stay in the entry.
    if (c == '"') aspas = !aspas;
    if (c == sep && !aspas) {
      if (!Trim(atual).empty()) out.push_back(Trim(atual));
      atual.clear();
    } else {
      atual += c;
    }
  }
  if (!Trim(atual).empty()) out.push_back(Trim(atual));
  return out;
}

std::string semTagsHTML(const std::string& s) {
  std::string out;
  bool tag = false;
  for (char c : s) {
    if (c == '<') tag = true;
    else if (c == '>' && tag) tag = false;
    else if (!tag) out += c;
  }
  return out;
}

std::string semPasta(const std::string& arquivo) { return fs::path(arquivo).filename().string(); }
}  // namespace

void TRUDaBoleto::EnviarEmail(const std::string& sPara, const std::string& sAssunto,
                              const std::vector<std::string>* sMensagem, bool EnviaPDF,
                              const std::vector<std::string>* sCC, const std::vector<std::string>* Anexos) {
  if (!mail_) throw ERUDaBoletoException("Componente RUDaMail não associado");
  TRUDaMail& m = *mail_;
  // The mail component is shared and may still hold an earlier message, so it is emptied before
  // recipients are added.
  m.Clear();
  for (const auto& e : separarEnderecos(sPara)) m.AddAddress(e, "");
  m.Subject = sAssunto;
  if (sMensagem) {
    // The plain text is always filled from the message, with its tags removed, while the HTML body
    // is set only in HTML mode. A null message sets neither.
    if (m.IsHTML) m.Body = *sMensagem;
    m.AltBody = semTagsHTML(Join(*sMensagem, kQuebra));
  }
  m.ClearAttachments();
  TRUDaBoletoFCClass& fc = FrontEnd();
  // The file has to be generated before it is attached. These calls set no index of their own, so
  // the front end's current one decides whether one title or all are output.
  if (EnviaPDF)
    GerarPDF();
  else
    GerarHTML();
  // The name must match what was just generated: a PDF with the index at 2 is the file of title 2,
  // while a negative index or HTML uses the general name.
  std::string anexo = (!EnviaPDF || fc.IndiceImprimirIndividual < 0) ? fc.NomeArquivo()
                                                                      : fc.NomeArquivoTitulo(fc.IndiceImprimirIndividual);
  m.AddAttachment(anexo, semPasta(anexo), true);
  if (sCC)
    for (const auto& c : *sCC) m.AddCC(c);
  if (Anexos)
    for (const auto& a : *Anexos) m.AddAttachment(a, a, true);
  m.Send();
}

// --- online registration --------------------------------------------------------------

bool TRUDaBoleto::Enviar() {
  // A query may run without titles; other operations need at least one.
  if (configuracoes_.WebService.Operacao != TOperacao::tpConsulta && listadeBoletos_.Empty())
    throw ERUDaBoletoException("Lista de Boletos está vazia");
  ChecarDadosObrigatorios();
  if (!CriarBoletoWS) throw ERUDaBoletoException("Registro online de boletos não disponível: nenhum serviço associado");
  // Held outside the try block, so that the catch below can still ask the driver for its code and
  // message.
  std::unique_ptr<TBoletoWSDriver> ws = CriarBoletoWS(*this);
  // Results of an earlier call are dropped before sending, so they cannot be taken for this one's.
  listaConsultaRetornoWeb_.Clear();
  try {
    return ws->Enviar();
  } catch (const std::exception& e) {
    // The driver's own code and message are preferred. The exception's text is used only when the
    // code is 0 and the message is blank, as when the failure came before any answer.
    if (ws->CodRetorno() == 0 && Trim(ws->Msg()).empty()) throw ERUDaBoletoException(std::string("Erro: ") + e.what());
    throw ERUDaBoletoException("Erro: " + std::to_string(ws->CodRetorno()) + kQuebra + ws->Msg() + kQuebra);
  }
}

TRUDaOcorrenciasRemessa TRUDaBoleto::GetOcorrenciasRemessa() const {
  // The position in this list is the numeric value of the TRUDaTipoOcorrencia: entry 9, "Remessa
  // Protestar", describes the value 9. Inserting or moving a text shifts the descriptions after
  // it.
  static const char* const kDescricoes[48] = {
      "Remessa Registrar", "Remessa Baixar", "Remessa Debitar Em Conta", "Remessa Conceder Abatimento",
      "Remessa Cancelar Abatimento", "Remessa Conceder Desconto", "Remessa Cancelar Desconto",
      "Remessa Alterar Vencimento", "Remessa Alterar Vencimento Sustar Protesto", "Remessa Protestar",
      "Remessa Sustar Protesto", "Remessa Cancelar Instrucao Protesto Baixa", "Remessa Cancelar Instrucao Protesto",
      "Remessa Dispensar Juros", "Remessa Alterar Nome Endereco Sacado", "Remessa Alterar Numero Controle",
      "Remessa Outras Ocorrencias", "Remessa Alterar Controle Participante", "Remessa Alterar SeuNumero",
      "Remessa Transf Cessao Credito ID Prod10", "Remessa Transferencia Carteira",
      "Remessa Dev Transferencia Carteira", "Remessa Desagendar Debito Automatico", "Remessa Acertar Rateio Credito",
      "Remessa Cancelar Rateio Credito", "Remessa Alterar Uso Empresa", "Remessa Nao Protestar",
      "Remessa Protesto Fins Falimentares", "Remessa Baixa Por Pagto Direto Cedente", "Remessa Cancelar Instrucao",
      "Remessa Alterar Venc Sustar Protesto", "Remessa Cedente Discorda Sacado",
      "Remessa Cedente Solicita Dispensa Juros", "Remessa Outras Alteracoes", "Remessa Alterar Modalidade",
      "Remessa Alterar Exclusivo Cliente", "Remessa Nao Cobrar Juros Mora", "Remessa Cobrar Juros Mora",
      "Remessa Alterar Valor Titulo", "Remessa Excluir Sacador Avalista", "Remessa Alterar Numero Dias Protesto",
      "Remessa Alterar Prazo Protesto", "Remessa Alterar Prazo Devolucao", "Remessa Alterar Outros Dados",
      "Remessa Alterar Dados Emissao Bloqueto", "Remessa Alterar Protesto Devolucao",
      "Remessa Alterar Devolucao Protesto", "Remessa Negativacao Serasa"};
  // The result has 77 entries, but only 0 to 47 are filled here; the others keep their initial
  // value, so a caller walking over the result must expect them.
  TRUDaOcorrenciasRemessa r(77);
  for (int i = 0; i < 48; ++i) r[static_cast<std::size_t>(i)] = {static_cast<TRUDaTipoOcorrencia>(i), kDescricoes[i]};
  return r;
}

}  // namespace boleto
