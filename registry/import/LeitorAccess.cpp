/*
 * Opens an Access file with libmdb, finds one table and copies it whole into a Tabela. The column
 * loop does two jobs at once: it records each field and binds a buffer to it, so that every later
 * fetch refills those same buffers. The fetch loop then turns the buffers into strings according
 * to the field's type letter. The library handles are released by their owners on return and on a
 * throw alike.
 */
#include "registry/import/LeitorAccess.h"

#include <locale.h>
#include <mdbtools.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace importacao {

namespace {

// libmdb formats numbers with the C library: they are read under the "C" locale on this
// thread, whatever the workstation's.
class LocaleC {
 public:
  // If newlocale fails, the thread keeps its locale and the destructor has nothing to undo.
  LocaleC() : c_(newlocale(LC_ALL_MASK, "C", nullptr)), anterior_(c_ ? uselocale(c_) : nullptr) {}
  ~LocaleC() {
    if (!c_) return;
    // The former locale comes back first, because a locale still in use must not be freed.
    uselocale(anterior_);
    freelocale(c_);
  }
  LocaleC(const LocaleC&) = delete;
  LocaleC& operator=(const LocaleC&) = delete;

 private:
  // Declared before anterior_, whose initializer reads it.
  locale_t c_;
  locale_t anterior_;
};

char tipo(int mdb) {
  switch (mdb) {
    case MDB_DATETIME:
      return 'D';
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
      return 'N';
    case MDB_BOOL:
      return 'L';
    default:
      return 'C';
  }
}

std::string apara(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

Tabela LeAccess(const std::filesystem::path& arquivo, const std::string& nomeTabela) {
  LocaleC locale;
  std::unique_ptr<MdbHandle, void (*)(MdbHandle*)> mdb(mdb_open(arquivo.c_str(), MDB_NOFLAGS), mdb_close);
  if (!mdb || !mdb_read_catalog(mdb.get(), MDB_TABLE))
    throw std::runtime_error("O arquivo " + arquivo.string() + " não é um banco de dados Access válido.");
  mdb_set_date_fmt(mdb.get(), "%Y%m%d");
  mdb_set_shortdate_fmt(mdb.get(), "%Y%m%d");
  // Yes/no values then arrive as "1" or "0", which the conversion to "T" and "F" below depends on.
  mdb_set_boolean_fmt_numbers(mdb.get());
  // A copy, because the library call takes a pointer to writable characters.
  std::string nome = nomeTabela;
  std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> tabela(mdb_read_table_by_name(mdb.get(), nome.data(), MDB_TABLE),
                                                              mdb_free_tabledef);
  if (!tabela || !mdb_read_columns(tabela.get()))
    throw std::runtime_error("O banco de dados " + arquivo.string() + " não tem a tabela " + nomeTabela + ".");

  Tabela t;
  const unsigned n = tabela->num_cols;
  // The library keeps pointers into these buffers and into tamanhos, so neither may be resized
  // once the columns are bound.
  std::vector<std::vector<char>> buffers(n, std::vector<char>(MDB_BIND_SIZE + 1, '\0'));
  std::vector<int> tamanhos(n, 0);
  for (unsigned i = 0; i < n; ++i) {
    const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(tabela->columns, i));
    t.campos.push_back({col->name, tipo(col->col_type), col->col_size, col->col_scale});
    mdb_bind_column(tabela.get(), static_cast<int>(i + 1), buffers[i].data(), &tamanhos[i]);
  }
  mdb_rewind_table(tabela.get());
  while (mdb_fetch_row(tabela.get())) {
    std::vector<std::string> linha;
    for (unsigned i = 0; i < n; ++i) {
      std::string v(buffers[i].data(), static_cast<std::size_t>(tamanhos[i] > 0 ? tamanhos[i] : 0));
      v = v.substr(0, v.find('\0'));
      if (t.campos[i].tipo == 'L') v = v == "1" ? "T" : v.empty() ? "" : "F";
      else if (t.campos[i].tipo != 'C') v = apara(v);
      linha.push_back(std::move(v));
    }
    t.registros.push_back(std::move(linha));
  }
  return t;
}

}  // namespace importacao
