// CNAB 400 return reading and remittance writing for 100,000 titles (Bradesco), against
// the floor of reading the same file line by line without parsing (the file split into
// its lines, as the other CNAB bench measures it). The return is a file read by
// `LerRetorno` and the remittance a file written by `GerarRemessa`, as the program does;
// each measurement runs in a child process of its own, in rounds (medians, ratios taken
// within each round). Prints lines per second and the
// ratio to the floor; the remittance also against writing its own lines to a file.
//
//   vorlen_bench_cnab_bradesco [titles] [retorno|remessa]   (100000 titles, both parts by default)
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

namespace fs = std::filesystem;
using namespace cnab_bench;

namespace {

std::string linha(std::size_t largura, std::initializer_list<std::pair<std::size_t, std::string>> campos) {
  std::string r(largura, ' ');
  for (const auto& [pos, texto] : campos) r.replace(pos - 1, texto.size(), texto);
  return r;
}

void configurar(boleto::TRUDaBoleto& b) {
  b.Banco().SetTipoCobranca(boleto::TRUDaTipoCobranca::cobBradesco);
  b.Cedente().Nome = "AUTO PECAS SILVA LTDA";
  b.Cedente().SetCNPJCPF("11222333000181");
  b.Cedente().SetAgencia("3064");
  b.Cedente().SetConta("1234567");
  b.Cedente().ContaDigito = "8";
  b.Cedente().AgenciaDigito = "3";
  b.Cedente().CodigoCedente = "4271234";
}

void escreverRetorno(const fs::path& p, int titulos) {
  std::ofstream out(p, std::ios::binary);
  out << linha(400, {{1, "02RETORNO01COBRANCA"}, {27, "00000000000004271234"}, {47, "AUTO PECAS SILVA LTDA"},
                     {77, "237BRADESCO"}, {95, "120325"}, {109, "00007"}})
      << "\r\n";
  for (int i = 0; i < titulos; ++i) {
    const std::string nn = boleto::IntZero(i + 1, 11);
    out << linha(400, {{1, "102" "11222333000181"}, {21, "0009" "03064" "1234567" "8"}, {38, "PARC"},
                       {71, nn + "0"}, {109, "06" "120325" "NF-1001"}, {147, "100325" "0000000012345"},
                       {254, "0000000012345"}, {296, "130325"}, {319, "00"}})
        << "\r\n";
  }
  out << linha(400, {{1, "9"}}) << "\r\n";
}

void titulos(boleto::TRUDaBoleto& r, int n) {
  for (int i = 0; i < n; ++i) {
    boleto::TRUDaTitulo& t = r.CriarTituloNaLista();
    t.SetCarteira("9");
    t.SetNossoNumero(std::to_string(i + 1));
    t.SetVencimento(rtl::Date{2025, 3, 10});
    t.SetValorDocumento(rtl::Decimal::fromRaw(1234500));
    t.DataDocumento = rtl::Date{2025, 2, 20};
    t.NumeroDocumento = "NF-1001";
    t.Sacado().NomeSacado = "JOSE DA SILVA";
    t.Sacado().CNPJCPF = "11144477735";
  }
}

double lerRetorno(const fs::path& retorno, int esperados) {
  boleto::TRUDaBoleto b;
  configurar(b);
  b.NomeArqRetorno = retorno.string();
  Cronometro c;
  b.LerRetorno();
  const double t = c.parar();
  return b.ListadeBoletos().Count() == esperados ? t : -1.0;
}

// Each remittance is a new file, as each remittance of a shop has a name of its own (a
// file written over another is flushed to disk at once by some file systems).
double gerarRemessa(const fs::path& pasta, int n) {
  fs::remove(pasta / "remessa.rem");
  boleto::TRUDaBoleto r;
  configurar(r);
  titulos(r, n);
  r.DirArqRemessa = pasta.string();
  r.NomeArqRemessa = "remessa.rem";
  Cronometro c;
  r.GerarRemessa(1);
  return c.parar();
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
  const std::string parte = argc > 2 ? argv[2] : "";
  if (!parte.empty() && parte != "retorno" && parte != "remessa") {
    std::fprintf(stderr, "parte desconhecida: %s (retorno ou remessa)\n", parte.c_str());
    return 2;
  }
  const fs::path pasta = fs::temp_directory_path() / ("vorlen_bench_bradesco_" + std::to_string(::getpid()));
  fs::create_directories(pasta);
  const fs::path retorno = pasta / "retorno.ret";
  const fs::path remessa = pasta / "remessa.rem";
  escreverRetorno(retorno, n);
  if (parte == "retorno") {
    std::printf("LerRetorno %.3f s\n", lerRetorno(retorno, n));
  } else if (parte == "remessa") {
    std::printf("GerarRemessa %.3f s\n", gerarRemessa(pasta, n));
  }
  if (!parte.empty()) {
    fs::remove_all(pasta);
    return 0;
  }

  const std::size_t linhas = linhasDoArquivo(retorno).size();
  emFilho([&] { return gerarRemessa(pasta, n); });  // the file written again line by line
  enum { kPiso, kLer, kRemessa, kGravar };
  const Rodadas r = emRodadas({[&] { return tempoDividir(retorno, linhas); }, [&] { return lerRetorno(retorno, n); },
                               [&] { return gerarRemessa(pasta, n); },
                               [&] { return tempoGravar(remessa, pasta / "copia.rem"); }},
                              kRodadasCNAB);
  const double mibRetorno = static_cast<double>(fs::file_size(retorno)) / (1024.0 * 1024.0);
  const double mibRemessa = static_cast<double>(fs::file_size(remessa)) / (1024.0 * 1024.0);
  fs::remove_all(pasta);

  const Medida piso = r.Mediana(kPiso), ler = r.Mediana(kLer), rem = r.Mediana(kRemessa), gravar = r.Mediana(kGravar);
  std::printf("Bradesco CNAB 400, %d títulos (%zu linhas); medianas de %d rodadas (menor–maior)\n", n, linhas,
              kRodadasCNAB);
  std::printf("  piso: dividir o retorno em linhas  %7.3f s (%.3f–%.3f)  %9.0f linhas/s  pico %7.1f MiB  cpu %.3f s\n",
              piso.segundos, r.Minimo(kPiso), r.Maximo(kPiso), linhas / piso.segundos, piso.mib, piso.cpu);
  std::printf("  LerRetorno (%.1f MiB)              %7.3f s (%.3f–%.3f)  %9.0f linhas/s  pico %7.1f MiB  cpu %.3f s  "
              "(%.2fx o piso; cpu %.2fx)\n",
              mibRetorno, ler.segundos, r.Minimo(kLer), r.Maximo(kLer), linhas / ler.segundos, ler.mib, ler.cpu,
              r.Razao(kLer, kPiso), r.Razao(kLer, kPiso, true));
  std::printf("  gravar as linhas da remessa        %7.3f s (%.3f–%.3f)                          cpu %.3f s\n",
              gravar.segundos, r.Minimo(kGravar), r.Maximo(kGravar), gravar.cpu);
  std::printf("  GerarRemessa (%.1f MiB)            %7.3f s (%.3f–%.3f)  %9.0f linhas/s  pico %7.1f MiB  cpu %.3f s  "
              "(%.2fx o piso, %.2fx gravar as linhas; cpu %.2fx, %.2fx)\n",
              mibRemessa, rem.segundos, r.Minimo(kRemessa), r.Maximo(kRemessa), linhas / rem.segundos, rem.mib,
              rem.cpu, r.Razao(kRemessa, kPiso), r.Razao(kRemessa, kGravar), r.Razao(kRemessa, kPiso, true),
              r.Razao(kRemessa, kGravar, true));
  return 0;
}
