// Prices, with the cost model of a real adapter, a backup of an official
// cartridge's 8 KiB save and a restore of it into its one sector, against a
// 4 MiB dump's one read of the cartridge and against one sector's erase,
// programming and read-back, and says whether the goals are met. Every run
// must succeed and the cartridge must end holding the restored save.
#include "bench/cost_model.h"
#include "bench/quiet_sink.h"
#include "cart/ngf_file.h"
#include "device/discovery.h"
#include "engine/dump_steps.h"
#include "engine/save_backup_job.h"
#include "engine/save_restore_job.h"
#include "host/host.h"
#include "sim/sim_adapter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr uint32_t save_size = 0x2000;
constexpr double backup_goal = 0.03;  // of a 4 MiB dump's one read

// One read of a 4 MiB cartridge as a dump makes it: the least a dump costs.
double dump_4mib_s()
{
    sim::Adapter adapter(sim::flash_cart());
    sim::SimHost sim_host(adapter);
    host::set_current(&sim_host);
    adapter.reset_counters();
    find_device("NGP");
    QuietSink sink;
    engine::dump_windows(0x400000, sink);
    const double s = price(adapter.counters()).total();
    host::set_current(nullptr);
    return s;
}

}  // namespace

int main()
{
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::temp_directory_path(ec) / "kestrel-save-bench";
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    const std::string file = (dir / "KESTREL DEMO.ngf").string();

    const double dump_s = dump_4mib_s();

    sim::CartConfig cart = sim::official_cart(0x200000);
    cart.erase_reads = 1;  // the cost model prices the erase, not the polls
    sim::Adapter adapter(cart);
    sim::load_official_demo(adapter);
    sim::SimHost sim_host(adapter);
    host::set_current(&sim_host);
    const uint32_t save_at = 0x200000 - sim::official_save_offset_from_top;

    QuietSink sink;
    adapter.reset_counters();
    const bool backed_up = engine::save_backup_job({file, false, ""}, sink) == engine::JobOutcome::succeeded;
    const sim::Counters backup = adapter.counters();

    // A save that needs its sector erased: bits the cartridge's save lacks.
    std::vector<uint8_t> other(save_size, 0x00);
    adapter.load_memory(other.data(), other.size(), save_at);
    const std::vector<uint8_t> wanted = adapter.memory_copy(save_at, save_size);
    std::vector<uint8_t> restored_save(save_size);
    for (uint32_t i = 0; i < save_size; ++i)
        restored_save[i] = static_cast<uint8_t>(i * 7 | 0x81);
    {
        const std::vector<uint8_t> bytes = make_ngf({{0, save_at, 0, restored_save}});
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::remove(dir / "KESTREL DEMO (before restore).ngf", ec);
    adapter.reset_counters();
    const bool restored =
        engine::save_restore_job({file, "", false}, sink) == engine::JobOutcome::succeeded &&
        adapter.memory_copy(save_at, save_size) == restored_save;
    const sim::Counters restore = adapter.counters();
    (void)wanted;
    host::set_current(nullptr);
    std::filesystem::remove_all(dir, ec);

    const CostModel model;
    const double backup_s = price(backup).total();
    const double restore_s = price(restore).total();
    // One sector's own work: its erase, its bytes programmed and one read
    // of it back in the window's 1 KiB calls.
    const double sector_s = model.per_erase_s + save_size * model.per_programmed_s +
                            (save_size / 1024) * (model.per_call_s + 1024 * model.per_byte_s);

    std::printf("4 MiB dump, one read of the cartridge (cost model): %.2f s\n", dump_s);
    std::printf("backup of an 8 KiB save: %s, %s\n", backed_up ? "succeeded" : "FAILED",
                price_text(price(backup)).c_str());
    std::printf("  %.2f%% of the dump; %ld window reads, %ld command writes\n", 100 * backup_s / dump_s,
                backup.window_reads, backup.command_writes);
    std::printf("restore of one 8 KiB sector: %s, %s\n", restored ? "succeeded" : "FAILED",
                price_text(price(restore)).c_str());
    std::printf("  %ld erase batches, %lld bytes programmed, %ld window reads, %ld command writes\n",
                restore.erase_batches, restore.bytes_programmed, restore.window_reads,
                restore.command_writes);
    std::printf(
        "  one sector's erase, programming and read-back: %.3f s; the checks and the copy before it "
        "(a backup's reads): %.3f s\n",
        sector_s, restore_s - sector_s);

    const bool backup_ok = backed_up && backup_s <= backup_goal * dump_s;
    const bool restore_writes_ok =
        restored && restore.erase_batches <= 1 && restore.bytes_programmed <= save_size;
    const bool restore_ok = restore_writes_ok && restore_s <= sector_s + backup_s;
    std::printf("  target backup at most %.0f%% of a 4 MiB dump (%.3f s against %.3f s): %s\n",
                100 * backup_goal, backup_s, backup_goal * dump_s, backup_ok ? "met" : "NOT MET");
    std::printf("  target restore at most one sector erase and %u bytes programmed: %s\n", save_size,
                restore_writes_ok ? "met" : "NOT MET");
    std::printf(
        "  target restore at most that sector's erase, programming and read-back beyond a backup's "
        "checks (%.3f s against %.3f s): %s\n",
        restore_s, sector_s + backup_s, restore_ok ? "met" : "NOT MET");
    std::printf("save benchmark: %s\n", !(backed_up && restored)  ? "a job FAILED"
                                        : backup_ok && restore_ok ? "all targets met"
                                                                  : "targets NOT met");
    return backed_up && restored ? 0 : 1;
}
