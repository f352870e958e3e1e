// The return readers and the BR Code parser fed mutated files for a few seconds each,
// under scripts/sanitize built with AddressSanitizer and UBSan: a malformed file may be refused with a
// message, never crash, read out of bounds or fail with any other error.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <sstream>

#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaPIXBRCode.h"
#include "registro.h"

namespace boleto {
namespace {

using testing::registro;

std::string juntar(const std::vector<std::string>& linhas) { return Join(linhas, "\r\n") + "\r\n"; }

// The file holds one title: file header, batch header, segments T and U, batch and file trailers.
// Segment T has occurrence 06 and U its amounts, 5000 being 50.00. CNPJ, agency and account are
// those fuzzRetorno configures, so that a mutation elsewhere can get past the assignor checks;
// change them together.
std::string semente240(const std::string& banco) {
  return juntar({registro(240, {{1, banco + "00000"}, {18, "211222333000181"}, {33, "001234567"},
                                {53, "03064" "3" "000000010207" "7"}, {73, "AUTO PECAS"}, {143, "2" "15032025"},
                                {158, "000077"}}),
                 registro(240, {{1, banco + "00011"}}),
                 registro(240, {{1, banco + "0001300001T 06"}, {38, "12345670000000201"}, {58, "1" "NF-1001"},
                                {74, "10032025" "000000000005000"}, {106, "PARC-01"}, {214, "A40503"}}),
                 registro(240, {{1, banco + "0001300002U 06"}, {18, "000000000000100"}, {78, "000000000005000"},
                                {138, "11032025" "12032025"}}),
                 registro(240, {{1, banco + "00015"}}), registro(240, {{1, banco + "99999"}})});
}

// The detail's first character comes from tipoDetalhe, 1 or 7 in the calls below. The 13 digits
// from position 27 of the header are the CodigoCedente set in fuzzRetorno: 3064, 3 and 00010207. A
// record of type 4 after the detail carries a QR address at 29.
std::string semente400(const std::string& banco, const std::string& tipoDetalhe) {
  return juntar({registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "3064" "3" "00010207" "7"}, {47, "AUTO PECAS"},
                                {77, banco}, {95, "120325" "0000003"}, {150, "1234567"}, {380, "130325"}}),
                 registro(400, {{1, tipoDetalhe + "02" "11222333000181" "3064" "3" "00010207" "7"},
                                {39, "PARC-01"}, {64, "12345670000000101"}, {81, "03"}, {87, "14"},
                                {107, "17" "06" "120325" "NF-1001"}, {147, "100325" "0000000012345"},
                                {176, "130325" "0000250"}, {254, "0000000012345"}, {295, "A"}, {319, "0214"}}),
                 registro(400, {{1, "4"}, {29, "pix.exemplo.com/qr"}}), registro(400, {{1, "9"}})});
}

// A source of damaged copies of a seed file. The standard fixes the output of mt19937 for a given
// seed, so the same seeds and order of calls give the same mutations on each run; how far a test
// gets in the sequence depends on the clock.
class Mutador {
 public:
  explicit Mutador(std::uint32_t semente) : rng_(semente) {}

  // Works on its own copy, so the seed file stays whole for later runs. It applies one to eight
  // changes at random places and stops early when the text becomes empty, since a remainder by
  // size 0 would be undefined. An empty text is returned as it is.
  std::string mutar(std::string s) {
    const int passos = 1 + static_cast<int>(rng_() % 8);
    for (int i = 0; i < passos && !s.empty(); ++i) {
      std::size_t pos = rng_() % s.size();
      switch (rng_() % 9) {
        case 0: s[pos] = static_cast<char>(rng_() % 256); break;              // any byte
        case 1: s[pos] = static_cast<char>('0' + rng_() % 10); break;         // another digit
        // Nine characters, counting the two of the line end; a remainder by 9 leaves out the
        // terminating zero. An LF put here splits a record in two.
        case 2: s[pos] = " AT3U19\r\n"[rng_() % 9]; break;                     // record markers
        // erase stops at the end of the text, so a count past it is fine. When the cut takes a
        // line end, two records run together.
        case 3: s.erase(pos, 1 + rng_() % 40); break;                          // cut a record short
        case 4: s.insert(pos, std::string(1 + rng_() % 5, ' ')); break;        // lengthen one
        // Copies up to 400 characters that follow pos and puts them in front of themselves, so
        // fields and records come twice. Eight steps add at most 3200 characters.
        case 5: s.insert(pos, s.substr(pos, std::min<std::size_t>(400, s.size() - pos))); break;  // repeat
        case 6: s.resize(pos); break;                                          // truncated file
        case 7: s.insert(pos, "\xEF\xBB\xBF"); break;                          // stray BOM
        // Single bytes above 127, which are negative where char is signed and so would show up a
        // reader that uses one as an index.
        default: s[pos] = "\xC3\xA7\xE9\xFF"[rng_() % 4]; break;               // non-ASCII bytes
      }
    }
    return s;
  }

 private:
  std::mt19937 rng_;
};

struct Configuracao {
  TRUDaTipoCobranca tipo;
  bool leCedente;
  std::string convenio;
};

// Runs the reader on mutations of the seeds for `segundos`; returns the number of runs.
int fuzzRetorno(const std::vector<std::string>& sementes, const std::vector<Configuracao>& configs, double segundos,
                std::uint32_t semente) {
  // One Mutador serves the whole loop; building it inside would start the same sequence again on
  // each pass.
  Mutador m(semente);
  // A steady clock, as a change of the system time must not shorten or stretch the run. It is read
  // between files, so a reader that hangs is not stopped here.
  const auto fim = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
  int n = 0, lidos = 0;
  while (std::chrono::steady_clock::now() < fim) {
    // Seeds and configurations are both picked by n, so neither list may be empty. With two seeds
    // and four configurations, n = 2 takes the third configuration and the first seed.
    const Configuracao& c = configs[static_cast<std::size_t>(n) % configs.size()];
    // A new component for each file, so that nothing read from one mutation is left in the
    // component for the next.
    TRUDaBoleto boleto;
    boleto.Banco().SetTipoCobranca(c.tipo);
    boleto.LeCedenteRetorno = c.leCedente;
    boleto.Cedente().Convenio = c.convenio;
    boleto.Cedente().SetCNPJCPF("11222333000181");
    boleto.Cedente().SetAgencia("3064");
    boleto.Cedente().SetConta("10207");
    boleto.Cedente().CodigoCedente = "3064300010207";
    std::istringstream in(m.mutar(sementes[static_cast<std::size_t>(n) % sementes.size()]));
    try {
      boleto.LerRetorno(in);
      // Reached when LerRetorno returns without a refusal. More than one file in twenty must get
      // here: of 1000 runs, at least 51.
      ++lidos;
    } catch (const ERUDaBoletoException&) {
      // a refusal with a message is the expected outcome for a malformed file
    }
    // Refused files count as runs as well. An exception of another type does not reach this line:
    // it leaves the function and GoogleTest reports the test as failed.
    ++n;
  }
  // Enough mutations must get past the refusals to reach the record readers.
  EXPECT_GT(lidos, n / 20) << lidos << " of " << n << " read";
  ::testing::Test::RecordProperty("execucoes", n);
  ::testing::Test::RecordProperty("lidos", lidos);
  return n;
}

TEST(FuzzRetorno, LeitoresGenericos) {
  const int n = fuzzRetorno({semente240("000"), semente400("000", "1")},
                            {{TRUDaTipoCobranca::cobNenhum, false, ""}, {TRUDaTipoCobranca::cobNenhum, true, ""}},
                            3.0, 20250222);
  EXPECT_GT(n, 100);
}

TEST(FuzzRetorno, BancoDoBrasil240) {
  const int n = fuzzRetorno({semente240("001")},
                            {{TRUDaTipoCobranca::cobBancoDoBrasil, false, "1234567"},
                             {TRUDaTipoCobranca::cobBancoDoBrasil, true, "1234567"},
                             {TRUDaTipoCobranca::cobBancoDoBrasil, false, "123456"},
                             {TRUDaTipoCobranca::cobBancoDoBrasil, false, "1234"}},
                            3.0, 1000);
  EXPECT_GT(n, 100);
}

TEST(FuzzRetorno, BancoDoBrasil400) {
  // The two seeds differ in the type of the detail, 7 and 1. Picked in step with the four
  // configurations, type 7 meets the agreements of seven and six digits, and type 1 the two
  // configurations with LeCedenteRetorno set.
  const int n = fuzzRetorno({semente400("001", "7"), semente400("001", "1")},
                            {{TRUDaTipoCobranca::cobBancoDoBrasil, false, "1234567"},
                             {TRUDaTipoCobranca::cobBancoDoBrasil, true, ""},
                             {TRUDaTipoCobranca::cobBancoDoBrasil, false, "123456"},
                             {TRUDaTipoCobranca::cobNenhum, true, ""}},
                            3.0, 9999);
  EXPECT_GT(n, 100);
}

// The bank layouts that read with the base readers and their own tables and hooks.
void fuzzBanco(TRUDaTipoCobranca tipo, const std::string& numero, std::uint32_t semente) {
  // numero is passed apart from tipo because several layouts share a bank number: 237 goes into
  // the files of Bradesco and of AthenaBradesco, with Mutador seeds 237 and 2370 so that the
  // mutations differ.
  EXPECT_GT(fuzzRetorno({semente240(numero), semente400(numero, "1")}, {{tipo, false, ""}, {tipo, true, ""}}, 2.0,
                        semente),
            100);
}

TEST(FuzzRetorno, Bradesco) { fuzzBanco(TRUDaTipoCobranca::cobBradesco, "237", 237); }
TEST(FuzzRetorno, Itau) { fuzzBanco(TRUDaTipoCobranca::cobItau, "341", 341); }
TEST(FuzzRetorno, Santander) { fuzzBanco(TRUDaTipoCobranca::cobSantander, "033", 33); }
TEST(FuzzRetorno, Caixa) { fuzzBanco(TRUDaTipoCobranca::cobCaixaEconomica, "104", 104); }
TEST(FuzzRetorno, Sicredi) { fuzzBanco(TRUDaTipoCobranca::cobSicred, "748", 748); }
TEST(FuzzRetorno, Banrisul) { fuzzBanco(TRUDaTipoCobranca::cobBanrisul, "041", 41); }
TEST(FuzzRetorno, Banestes) { fuzzBanco(TRUDaTipoCobranca::cobBanestes, "021", 21); }
TEST(FuzzRetorno, Mercantil) { fuzzBanco(TRUDaTipoCobranca::cobBancoMercantil, "389", 389); }
TEST(FuzzRetorno, Amazonia) { fuzzBanco(TRUDaTipoCobranca::cobBancoDaAmazonia, "003", 3); }
TEST(FuzzRetorno, PenseBank) { fuzzBanco(TRUDaTipoCobranca::cobPenseBankAPI, "001", 1001); }
TEST(FuzzRetorno, AthenaBradesco) { fuzzBanco(TRUDaTipoCobranca::cobBancoAthenaBradesco, "237", 2370); }
TEST(FuzzRetorno, QITechSCD) { fuzzBanco(TRUDaTipoCobranca::cobBancoQITechSCD, "329", 329); }
TEST(FuzzRetorno, CitiBank) { fuzzBanco(TRUDaTipoCobranca::cobCitiBank, "745", 745); }
TEST(FuzzRetorno, Daycoval) { fuzzBanco(TRUDaTipoCobranca::cobDaycoval, "707", 707); }
TEST(FuzzRetorno, SofisaItau) { fuzzBanco(TRUDaTipoCobranca::cobBancoSofisaItau, "637", 637); }
TEST(FuzzRetorno, Inter) { fuzzBanco(TRUDaTipoCobranca::cobBancoInter, "077", 77); }
TEST(FuzzRetorno, BS2) { fuzzBanco(TRUDaTipoCobranca::cobBS2, "218", 218); }
TEST(FuzzRetorno, Original) { fuzzBanco(TRUDaTipoCobranca::cobBancoOriginal, "212", 212); }
TEST(FuzzRetorno, IndustrialBrasil) { fuzzBanco(TRUDaTipoCobranca::cobBancoIndustrialBrasil, "604", 604); }
TEST(FuzzRetorno, Votorantim) { fuzzBanco(TRUDaTipoCobranca::cobBancoVotorantim, "655", 655); }
TEST(FuzzRetorno, Pefisa) { fuzzBanco(TRUDaTipoCobranca::cobBancoPefisa, "174", 174); }
TEST(FuzzRetorno, Fibra) { fuzzBanco(TRUDaTipoCobranca::cobBancoFibra, "224", 224); }
TEST(FuzzRetorno, MoneyPlus) { fuzzBanco(TRUDaTipoCobranca::cobMoneyPlus, "274", 274); }
// C6 reads CNAB 400 only and checks the assignor code of the first detail.
TEST(FuzzRetorno, C6) {
  EXPECT_GT(fuzzRetorno({semente400("336", "1")}, {{TRUDaTipoCobranca::cobBancoC6, false, ""}, {TRUDaTipoCobranca::cobBancoC6, true, ""}},
                        2.0, 336),
            100);
}
TEST(FuzzRetorno, Bic) { fuzzBanco(TRUDaTipoCobranca::cobBicBanco, "237", 320); }
TEST(FuzzRetorno, HSBC) { fuzzBanco(TRUDaTipoCobranca::cobHSBC, "399", 399); }
TEST(FuzzRetorno, Nordeste) { fuzzBanco(TRUDaTipoCobranca::cobBancoDoNordeste, "004", 4); }
TEST(FuzzRetorno, BRB) { fuzzBanco(TRUDaTipoCobranca::cobBRB, "070", 70); }
TEST(FuzzRetorno, BradescoSICOOB) { fuzzBanco(TRUDaTipoCobranca::cobBradescoSICOOB, "756", 756); }
TEST(FuzzRetorno, Banese) { fuzzBanco(TRUDaTipoCobranca::cobBanese, "047", 47); }
TEST(FuzzRetorno, Uniprime) { fuzzBanco(TRUDaTipoCobranca::cobUniprime, "099", 99); }
TEST(FuzzRetorno, Sicoob) { fuzzBanco(TRUDaTipoCobranca::cobBancoob, "756", 7560); }
TEST(FuzzRetorno, BrasilSicoob) { fuzzBanco(TRUDaTipoCobranca::cobBancoDoBrasilSICOOB, "756", 7561); }
TEST(FuzzRetorno, CaixaSicob) { fuzzBanco(TRUDaTipoCobranca::cobCaixaSicob, "104", 1040); }
TEST(FuzzRetorno, Ailos) { fuzzBanco(TRUDaTipoCobranca::cobBancoCECRED, "085", 85); }
TEST(FuzzRetorno, Unicred) { fuzzBanco(TRUDaTipoCobranca::cobUnicredRS, "091", 91); }
TEST(FuzzRetorno, UnicredES) { fuzzBanco(TRUDaTipoCobranca::cobUnicredES, "136", 136); }
TEST(FuzzRetorno, UnicredSC) { fuzzBanco(TRUDaTipoCobranca::cobUnicredSC, "237", 2371); }
// CrediSIS reads CNAB 400 with the reader of the assignor's convênio size.
TEST(FuzzRetorno, CrediSIS) {
  // Three seeds and three configurations go in step, so the detail of type 7 is read with the
  // seven-digit agreement.
  EXPECT_GT(fuzzRetorno({semente240("097"), semente400("097", "1"), semente400("097", "7")},
                        {{TRUDaTipoCobranca::cobCrediSIS, false, ""}, {TRUDaTipoCobranca::cobCrediSIS, true, ""},
                         {TRUDaTipoCobranca::cobCrediSIS, false, "1234567"}},
                        2.0, 97),
            100);
}
TEST(FuzzRetorno, Safra) { fuzzBanco(TRUDaTipoCobranca::cobBancoSafra, "422", 422); }
// Safra through Bradesco: CNAB 400 under 422, the generic CNAB 240 reader under 237.
TEST(FuzzRetorno, SafraBradesco) {
  EXPECT_GT(fuzzRetorno({semente240("237"), semente400("422", "1")},
                        {{TRUDaTipoCobranca::cobSafraBradesco, false, ""}, {TRUDaTipoCobranca::cobSafraBradesco, true, ""}},
                        2.0, 4220),
            100);
}
TEST(FuzzRetorno, ABCBrasil) { fuzzBanco(TRUDaTipoCobranca::cobBancoABCBrasil, "246", 246); }
TEST(FuzzRetorno, Pine) { fuzzBanco(TRUDaTipoCobranca::cobBancoPine, "643", 643); }
TEST(FuzzRetorno, PineBradesco) { fuzzBanco(TRUDaTipoCobranca::cobBancoPineBradesco, "643", 6430); }
TEST(FuzzRetorno, SISPRIME) { fuzzBanco(TRUDaTipoCobranca::cobUniprimeNortePR, "084", 84); }
TEST(FuzzRetorno, CresolSCRS) { fuzzBanco(TRUDaTipoCobranca::cobBancoCresolSCRS, "237", 1330); }
TEST(FuzzRetorno, Cresol) { fuzzBanco(TRUDaTipoCobranca::cobBancoCresol, "133", 133); }
TEST(FuzzRetorno, Rendimento) { fuzzBanco(TRUDaTipoCobranca::cobBancoRendimento, "633", 633); }
TEST(FuzzRetorno, SofisaSantander) { fuzzBanco(TRUDaTipoCobranca::cobBancoSofisaSantander, "637", 637); }
TEST(FuzzRetorno, BTGPactual) { fuzzBanco(TRUDaTipoCobranca::cobBTGPactual, "208", 208); }
TEST(FuzzRetorno, Alfa) { fuzzBanco(TRUDaTipoCobranca::cobBancoAlfa, "025", 25); }

TEST(FuzzBRCode, LeituraDePayloads) {
  // A field is a two-digit tag, a two-digit length and the value: 5913 announces the 13 characters
  // of Fulano de Tal. A mutation can make the length disagree with the text, and following it past
  // the end would be an out-of-bounds read.
  const std::string semente =
      "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
      "5913Fulano de Tal6008BRASILIA62070503***63041D3D";
  Mutador m(77);
  const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  int n = 0;
  while (std::chrono::steady_clock::now() < fim) {
    TRUDaPIXQRCodeDinamico pix;
    // Even runs set IgnoreErrors and odd runs clear it, so both settings meet damaged payloads.
    pix.IgnoreErrors = (n % 2) == 0;
    try {
      // The URL and the writing come after the parse, so they work on whatever a damaged payload
      // left in the object. A refusal skips both; an exception of another type fails the test.
      pix.SetAsString(m.mutar(semente));
      pix.SetURL("pix.exemplo.com/1");
      pix.AsString();
    } catch (const ERUDaPixException&) {
    }
    ++n;
  }
  EXPECT_GT(n, 100);
}

}  // namespace
}  // namespace boleto
