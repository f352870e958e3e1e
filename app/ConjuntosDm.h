#pragma once
// The shared datasets of the data module: the lists many screens show, each a fixed
// statement on the company database with its columns, filter and order, and the data
// source name the screens bind to. They are closed until a screen opens one; the data
// module never refreshes them by itself.
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"

namespace app {

struct ConjuntoDm {
  std::string Nome;        // "QryCliente", "TGrupo" ...
  std::string Sql;
  std::string DataSource;  // "DsQryCliente"; empty when the screens bind to none
};

// Every shared dataset on ZConnection1, in the data module's order.
const std::vector<ConjuntoDm>& ConjuntosDm();
// The dataset named `nome`; throws std::out_of_range for a name that is not one.
const ConjuntoDm& ConjuntoDmPorNome(const std::string& nome);
// Opens (runs) the dataset named `nome` on `conn`.
db::Result AbreConjunto(db::Connection& conn, const std::string& nome);

// qryMessage on the SMS database: opens empty and serves to append rows.
inline constexpr const char* kSqlQryMessage =
    "SELECT controle, id, direction, mid, mfrom, mto, text, timestamp, idref FROM tmessage "
    "WHERE controle = 0";

// Rows of the in-memory tables.
struct ArquivoListado {  // FDMemTableArquivoBackup, FDMemTableArquivoDFe
  std::string Arquivo;   // at most 60 characters
  double Tamanho = 0;
  rtl::Date Data;
  rtl::Time Hora;
};

struct VeiculoCliente {  // FDMemTableVeiculos
  int Controle = 0;
  std::string Placa;       // 8
  int Marca = 0;
  std::string NomeMarca;   // 50
  int Modelo = 0;
  std::string NomeModelo;  // 100
  std::string AnoFab;      // 4
  std::string AnoMod;      // 4
  std::string KmMediaDia;  // 3
  std::string Obs;         // 250
  std::string Ativo;       // 1
  int Tipo = 0;
};

}  // namespace app
