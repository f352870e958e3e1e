// Speed and memory of the CNAB files against the machine's own speed on the same bytes,
// printed from one run (not asserted):
//   - a CNAB 400 return of N details read by the slip component, against reading the
//     same file and splitting it into lines;
//   - a remittance of N titles written by the component, against writing the same
//     records to a file line by line;
//   - PIX payloads of growing length parsed, time per byte (linear when it stays flat).
// Each measurement runs in a child process of its own, so its peak memory is its own;
// the timed parts run in rounds (medians, and ratios taken within each round).
//
//   vorlen_bench_cnab [titles] [retorno|remessa]   (100000 titles, both by default)
// Naming one part runs it alone in this process (for a profiler).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/cnab_medida.h"
#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaPIXBRCode.h"

namespace fs = std::filesystem;
using namespace boleto;
using namespace cnab_bench;

namespace {

void configurar(TRUDaBoleto& b, const fs::path& pasta) {
  b.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBancoDoBrasil);
  b.LayoutRemessa = TRUDaLayoutRemessa::c400;
  b.Relogio = [] { return rtl::DateTime{{2025, 3, 12}, {10, 0, 0}}; };
  TRUDaCedente& c = b.Cedente();
  c.Nome = "Auto Pecas Silva Ltda";
  c.SetCNPJCPF("11222333000181");
  c.SetAgencia("3064");
  c.AgenciaDigito = "3";
  c.SetConta("10207");
  c.ContaDigito = "7";
  c.Convenio = "1234567";
  b.DirArqRemessa = pasta.string();
  b.NomeArqRemessa = "remessa.rem";
}

void titulos(TRUDaBoleto& b, int n) {
  for (int i = 0; i < n; ++i) {
    TRUDaTitulo& t = b.CriarTituloNaLista();
    t.SetCarteira("17");
    t.SetNossoNumero(std::to_string(i + 1));
    t.SetVencimento(rtl::Date{2025, 4, 10});
    t.SetValorDocumento(rtl::Decimal::fromRaw(1000000 + i * 100));
    t.DataDocumento = rtl::Date{2025, 3, 10};
    t.NumeroDocumento = "NF" + std::to_string(i + 1);
    t.SeuNumero = "PARC-" + std::to_string(i + 1);
    t.Sacado().NomeSacado = "Cliente " + std::to_string(i + 1);
    t.Sacado().CNPJCPF = "11144477735";
    t.Sacado().Logradouro = "Rua das Flores";
    t.Sacado().Numero = "12";
    t.Sacado().Bairro = "Centro";
    t.Sacado().Cidade = "Curitiba";
    t.Sacado().UF = "PR";
    t.Sacado().CEP = "80010000";
  }
}

std::string campo(const std::string& r, std::size_t pos, std::size_t n) { return r.substr(pos - 1, n); }

void colocar(std::string& r, std::size_t pos, const std::string& texto) { r.replace(pos - 1, texto.size(), texto); }

// The bank's answer to the remittance: one liquidation detail per title.
void escreverRetorno(const fs::path& remessa, const fs::path& retorno) {
  const std::vector<std::string> rem = linhasDoArquivo(remessa);
  std::ofstream out(retorno, std::ios::binary);
  std::string h(400, ' ');
  colocar(h, 1, "02RETORNO01COBRANCA");
  colocar(h, 27, campo(rem[0], 27, 14));
  colocar(h, 47, "AUTO PECAS SILVA LTDA");
  colocar(h, 77, "001BANCO DO BRASIL");
  colocar(h, 95, "120325");
  colocar(h, 101, "0000003");
  colocar(h, 150, campo(rem[0], 130, 7));
  out << h << "\r\n";
  for (std::size_t i = 1; i + 1 < rem.size(); ++i) {
    const std::string& d = rem[i];
    if (d[0] != '7') continue;
    std::string r(400, ' ');
    colocar(r, 1, "7" + campo(d, 2, 37));
    colocar(r, 39, campo(d, 39, 25));
    colocar(r, 64, campo(d, 64, 17));
    colocar(r, 107, campo(d, 107, 2) + "06" + "120325" + campo(d, 111, 10));
    colocar(r, 147, campo(d, 121, 6) + campo(d, 127, 13));
    colocar(r, 176, "130325" "0000250");
    colocar(r, 254, campo(d, 127, 13));
    colocar(r, 395, std::string(6, '0'));
    out << r << "\r\n";
  }
  std::string t(400, ' ');
  t[0] = '9';
  out << t << "\r\n";
}

// A remittance of `n` titles written to a new file; the time of GerarRemessa alone. Each
// remittance of a shop has a name of its own, and a file written over another is flushed
// to disk at once by some file systems: the old file goes first.
double gerarRemessa(const fs::path& pasta, const fs::path& remessa, int n) {
  fs::remove(remessa);
  TRUDaBoleto b;
  configurar(b, pasta);
  titulos(b, n);
  Cronometro c;
  b.GerarRemessa(1);
  return c.parar();
}

// The return file read by the component; the time of LerRetorno alone (negative when it
// did not give the `n` titles).
double lerRetorno(const fs::path& pasta, const fs::path& retorno, int n) {
  TRUDaBoleto b;
  configurar(b, pasta);
  b.NomeArqRetorno = retorno.string();
  Cronometro c;
  b.LerRetorno();
  const double t = c.parar();
  return b.ListadeBoletos().Count() == n ? t : -1.0;
}

// The remittance made once (in a child, so that this process keeps a fresh heap) and the
// return file made from it.
void prepararRetorno(const fs::path& pasta, const fs::path& remessa, const fs::path& retorno, int n) {
  emFilho([&] { return gerarRemessa(pasta, remessa, n); });
  escreverRetorno(remessa, retorno);
}

// A payload of `elementos` unreserved elements of 99 characters each after the fixed
// ones: the parser walks it element by element. Past the 24 free IDs the IDs repeat (the
// last value stays), so a payload can be as long as wanted.
std::string payloadPix(int elementos) {
  std::string s = "000201" "010212";
  for (int i = 0; i < elementos; ++i) {
    char cab[5];
    std::snprintf(cab, sizeof cab, "%02d99", 2 + i % 24);
    s += cab + std::string(98, 'x') + "\xC3\xA9";  // an accented letter at the end of each value
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
  const fs::path pasta = fs::temp_directory_path() / ("vorlen_bench_cnab_" + std::to_string(::getpid()));
  fs::create_directories(pasta);
  const fs::path remessa = pasta / "remessa.rem";
  const fs::path copia = pasta / "copia.rem";
  const fs::path retorno = pasta / "retorno.ret";
  const std::string so = argc > 2 ? argv[2] : "";
  if (so == "retorno") {
    prepararRetorno(pasta, remessa, retorno, n);
    std::printf("LerRetorno %.3f s\n", lerRetorno(pasta, retorno, n));
  } else if (so == "remessa") {
    std::printf("GerarRemessa %.3f s\n", gerarRemessa(pasta, remessa, n));
  }
  if (so == "remessa" || so == "retorno") {
    fs::remove_all(pasta);
    return 0;
  }

  // One remittance first: its file is the one written again line by line, and the return
  // is made from it.
  prepararRetorno(pasta, remessa, retorno, n);
  const double mibArquivo = static_cast<double>(fs::file_size(retorno)) / (1024.0 * 1024.0);
  const std::size_t linhasRetorno = linhasDoArquivo(retorno).size();

  // The remittance against writing its records line by line, the return against
  // splitting its file into lines, in rounds.
  enum { kRemessa, kGravar, kDividir, kLer };
  const Rodadas r = emRodadas(
      {[&] { return gerarRemessa(pasta, remessa, n); },
       [&] { return tempoGravar(remessa, copia); }, [&] { return tempoDividir(retorno, linhasRetorno); },
       [&] { return lerRetorno(pasta, retorno, n); }},
      kRodadasCNAB);
  const Medida titulosSo = emFilho([&] {
    TRUDaBoleto b;
    configurar(b, pasta);
    titulos(b, n);
    return 0.0;
  });
  const Medida vazios = emFilho([&] {
    TRUDaBoleto b;
    configurar(b, pasta);
    Cronometro c;
    for (int i = 0; i < n; ++i) b.CriarTituloNaLista();
    return c.parar();
  });

  const Medida div = r.Mediana(kDividir), ler = r.Mediana(kLer), rem = r.Mediana(kRemessa), esc = r.Mediana(kGravar);
  std::printf("CNAB 400, %d títulos; medianas de %d rodadas (menor–maior)\n", n, kRodadasCNAB);
  std::printf("retorno (%.1f MiB, %zu linhas):\n", mibArquivo, linhasRetorno);
  std::printf("  dividir em linhas     %8.3f s (%.3f–%.3f)  %9.0f linhas/s  pico %7.1f MiB  cpu %.3f s\n",
              div.segundos, r.Minimo(kDividir), r.Maximo(kDividir), linhasRetorno / div.segundos, div.mib, div.cpu);
  std::printf("  LerRetorno            %8.3f s (%.3f–%.3f)  %9.0f linhas/s  pico %7.1f MiB  cpu %.3f s  (%.2fx; cpu %.2fx)\n",
              ler.segundos, r.Minimo(kLer), r.Maximo(kLer), linhasRetorno / ler.segundos, ler.mib, ler.cpu,
              r.Razao(kLer, kDividir), r.Razao(kLer, kDividir, true));
  std::printf("  só os títulos (sem arquivo)                          pico %7.1f MiB\n", titulosSo.mib);
  std::printf("  criar %d títulos vazios %6.3f s                      pico %7.1f MiB\n", n, vazios.segundos, vazios.mib);
  std::printf("remessa (%.1f MiB):\n", static_cast<double>(fs::file_size(remessa)) / (1024.0 * 1024.0));
  std::printf("  gravar as linhas      %8.3f s (%.3f–%.3f)                          cpu %.3f s\n", esc.segundos,
              r.Minimo(kGravar), r.Maximo(kGravar), esc.cpu);
  std::printf("  GerarRemessa          %8.3f s (%.3f–%.3f)        pico %7.1f MiB  cpu %.3f s  (%.2fx; cpu %.2fx)\n",
              rem.segundos, r.Minimo(kRemessa), r.Maximo(kRemessa), rem.mib, rem.cpu, r.Razao(kRemessa, kGravar),
              r.Razao(kRemessa, kGravar, true));

  std::printf("PIX (leitura do texto):\n");
  for (int elementos : {10, 20, 40, 80, 192, 1536}) {
    const std::string texto = payloadPix(elementos);
    const int vezes = 20000 / elementos;
    const auto t0 = Relogio::now();
    for (int i = 0; i < vezes; ++i) {
      TRUDaEMVList lido;
      lido.SetAsString(texto);
    }
    const double t = segundos(Relogio::now() - t0) / vezes;
    std::printf("  %6zu bytes  %10.1f us  %7.2f ns/byte\n", texto.size(), t * 1e6, t * 1e9 / texto.size());
  }
  fs::remove_all(pasta);
  return 0;
}
